#pragma once
// Money on the chain screens is decimal text, as the back end writes and
// reads it. These helpers check what the player typed, compare and add
// amounts and shift them by powers of ten without a binary float, so
// "1234567.89" stays "1234567.89" from the input field to the request and
// 1.5 + 2.25 is exactly 3.75.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nft_ui {

// 128-bit integers (a GCC and Clang extension): 10 digits before the point
// and 12 after, multiplied, still fit.
__extension__ typedef __int128 WideInt;

// A non-negative decimal with up to 12 places, held exactly in units of
// 10^-12.
struct Decimal {
  static constexpr int kPlaces = 12;
  WideInt units = 0;

  friend bool operator==(const Decimal&, const Decimal&) = default;
  friend auto operator<=>(const Decimal& a, const Decimal& b) { return a.units <=> b.units; }
};

// Plain decimal text: digits, optionally a point and 1 to 12 digits; at
// most 18 digits before the point. No sign, exponent or spaces.
std::optional<Decimal> ParseDecimal(std::string_view text);

// The decimal with at most `maxPlaces` places (rounded half up) and at
// least `minPlaces` (trailing zeros beyond them dropped): Format(3.75, 0, 8)
// is "3.75", Format(0.5, 8, 8) is "0.50000000".
std::string FormatDecimal(const Decimal& d, int minPlaces, int maxPlaces);

Decimal Add(const Decimal& a, const Decimal& b);
// a x b; none when the product does not fit.
std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
// The decimal divided by 10^n (digits lost beyond 12 places are rounded half up).
Decimal DivideByPowerOfTen(const Decimal& d, int n);
// The whole part (12.9 gives 12).
std::int64_t WholePart(const Decimal& d);

// What the back end takes as an amount, and so what the money screens send:
// digits, optionally a point and 1 to 8 digits, at most 10 digits before the
// point, above zero. Returns the reason shown to the player when `typed` is
// not such an amount, none when it is.
std::optional<std::string> TypedAmountError(std::string_view typed);
// The typed amount as a decimal, none when TypedAmountError refuses it.
std::optional<Decimal> TypedAmount(std::string_view typed);

// "1234567.89" -> "1234567.89", "2.50000000" -> "2.5": the amount text as
// the back end sent it, without the trailing zeros of its fixed places; text
// that is not a plain decimal is returned as it is.
std::string TrimAmount(const std::string& text);

}  // namespace nft_ui
