/*
 * Converts decimal text to an integer count of 10^-12 units and back, and does the sums on that
 * integer. Split is the single gate for what counts as plain decimal text; ParseDecimal and
 * TypedAmountError both go through it and then apply their own length limits. Rounding is done by
 * adding half the divisor before an integer division, which is right for non-negative values only.
 */
#include "chain/ui/NFTAmountText.h"

#include <algorithm>

namespace nft_ui {
namespace {

// Fits for n up to 38, as 10^39 is beyond 128 bits; n of 0 or less gives 1.
constexpr WideInt Pow10(int n) {
  WideInt p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
constexpr WideInt kOne = Pow10(Decimal::kPlaces);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits "123.45" into its whole and fraction digits; false for anything
// that is not plain decimal text.
bool Split(std::string_view text, std::string_view& whole, std::string_view& fraction) {
  // Without a point, the whole text becomes the whole part. "5." and ".5" are refused, and "1.2.3"
  // fails because its fraction "2.3" holds a point.
  const std::size_t dot = text.find('.');
  whole = text.substr(0, dot);
  fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty()) return false;
  if (dot != std::string_view::npos && fraction.empty()) return false;
  return std::all_of(whole.begin(), whole.end(), IsDigit) && std::all_of(fraction.begin(), fraction.end(), IsDigit);
}

}  // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
  std::string_view whole, fraction;
  if (!Split(text, whole, fraction)) return std::nullopt;
  // At most 18 + 12 digits keeps the units below 10^30, so the loops below cannot overflow.
  if (whole.size() > 18 || fraction.size() > static_cast<std::size_t>(Decimal::kPlaces)) return std::nullopt;
  Decimal d;
  for (char c : whole) d.units = d.units * 10 + (c - '0');
  d.units *= kOne;
  // The weight shrinks tenfold per digit: "0.05" adds 0 x 10^11, then 5 x 10^10 units.
  WideInt scale = kOne;
  for (char c : fraction) {
    scale /= 10;
    d.units += (c - '0') * scale;
  }
  return d;
}

std::string FormatDecimal(const Decimal& d, int minPlaces, int maxPlaces) {
  maxPlaces = std::clamp(maxPlaces, 0, Decimal::kPlaces);
  minPlaces = std::clamp(minPlaces, 0, maxPlaces);
  const WideInt step = Pow10(Decimal::kPlaces - maxPlaces);
  // Rounding before the split lets a carry reach the whole part: 1.999 at 2 places becomes 200
  // hundredths, so whole 2 and fraction 0, printed as "2" when minPlaces is 0.
  WideInt units = (d.units + step / 2) / step;  // in units of 10^-maxPlaces
  const WideInt one = Pow10(maxPlaces);
  WideInt whole = units / one, fraction = units % one;
  std::string w;
  do {
    w.insert(w.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole > 0);
  // Filled to full width so leading zeros survive: 5 hundredths give "05", not "5".
  std::string f(static_cast<std::size_t>(maxPlaces), '0');
  for (int i = maxPlaces - 1; i >= 0; --i) {
    f[static_cast<std::size_t>(i)] = static_cast<char>('0' + static_cast<int>(fraction % 10));
    fraction /= 10;
  }
  while (static_cast<int>(f.size()) > minPlaces && f.back() == '0') f.pop_back();
  return f.empty() ? w : w + "." + f;
}

Decimal Add(const Decimal& a, const Decimal& b) { return Decimal{a.units + b.units}; }

std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b) {
  // (a / 10^12) x (b / 10^12) in units of 10^-12: split a so no step overflows.
  WideInt hi = a.units / kOne, lo = a.units % kOne, r1 = 0, r2 = 0;
  // For 1.5 x 2, the whole 1 gives 2 x 10^12 units and the rest 5 x 10^11 gives 10^12 after
  // scaling: together 3.
  if (__builtin_mul_overflow(hi, b.units, &r1)) return std::nullopt;
  if (__builtin_mul_overflow(lo, b.units, &r2)) return std::nullopt;
  return Decimal{r1 + (r2 + kOne / 2) / kOne};
}

Decimal DivideByPowerOfTen(const Decimal& d, int n) {
  if (n <= 0) return d;
  // A parsed decimal is below 10^30 units, so it would round to zero here anyway, and Pow10 stays
  // in range.
  if (n > 36) return Decimal{};
  const WideInt p = Pow10(n);
  return Decimal{(d.units + p / 2) / p};
}

std::int64_t WholePart(const Decimal& d) { return static_cast<std::int64_t>(d.units / kOne); }

std::optional<std::string> TypedAmountError(std::string_view typed) {
  if (typed.empty()) return "Enter an amount";
  std::string_view whole, fraction;
  if (!Split(typed, whole, fraction)) return "Enter the amount in digits, like 12.5";
  if (fraction.size() > 8) return "Use at most 8 decimal places";
  if (whole.size() > 10) return "The amount is too large";
  // The limits above are tighter than ParseDecimal's, so what is refused here is zero, such as
  // "0.00".
  std::optional<Decimal> d = ParseDecimal(typed);
  if (!d || d->units <= 0) return "The amount must be above 0";
  return std::nullopt;
}

std::optional<Decimal> TypedAmount(std::string_view typed) {
  if (TypedAmountError(typed)) return std::nullopt;
  return ParseDecimal(typed);
}

std::string TrimAmount(const std::string& text) {
  std::optional<Decimal> d = ParseDecimal(text);
  return d ? FormatDecimal(*d, 0, Decimal::kPlaces) : text;
}

}  // namespace nft_ui
