#pragma once
// Small services the chain screens share: time in milliseconds and in
// 100-nanosecond ticks since 0001-01-01 (UTC), amount conversion, the
// device's country, and picture loading (downloads and built-in pictures).
//
// Pictures arrive as decoded RGBA images (engine::DecodedImage); the screens
// make sprites of them (whole picture, pivot at the centre).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/ImageDecoder.h"
#include "engine/routine/Routine.h"

struct NFTSData;

namespace NFT {

using Picture = std::shared_ptr<engine::DecodedImage>;
using PictureCallback = std::function<void(Picture)>;

class Utility {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10000;
  static constexpr std::int64_t kTicksPerDay = 864000000000LL;
  static constexpr std::int64_t kTicksAt1970 = 621355968000000000LL;  // 1970-01-01T00:00:00 UTC

  // Milliseconds since 1970-01-01T00:00:00 UTC.
  static std::int64_t MillisecondNow();
  static std::int64_t CovertMillisecondToTicks(std::int64_t millisecond);
  // The amount divided by 1 000 000, truncated toward zero. The text form
  // reads a signed 64-bit decimal first; unreadable text gives 0.
  static std::int64_t CovertAmount(std::int64_t amount);
  static std::int64_t CovertAmount(std::string_view amount);

  // The device's country: the region of the process's locale (LC_ALL, else
  // LANG), e.g. "US" for "en_US.UTF-8"; empty when the locale names none.
  static std::string GetCountryCode();
  // The region part of a locale name ("pt_BR.UTF-8@euro" gives "BR").
  static std::string CountryOfLocale(std::string_view locale);

  // Downloads a picture (GET, no token) and hands it to `callback`: none
  // when the download or the decoding fails. Start the routine on the screen
  // that shows the picture; it dies with it.
  static engine::Routine loadImage(std::string url, PictureCallback callback);
  // The same, but a failure hands over the built-in default avatar "ICON/touxiang".
  static engine::Routine loadProfile(std::string url, PictureCallback callback);
  // "TOLVAN/free" for a creature with an id, else "TOLVAN/box" when it has a
  // token address, else none.
  static engine::Routine GetNFTSIcon(const NFTSData& data, PictureCallback callback);

  // Built-in pictures by asset path; none when missing.
  static Picture BuiltInPicture(std::string_view path);

  // Current UTC time in ticks. Tests may replace the clock (null restores
  // the system clock).
  static std::int64_t UtcTicksNow();
  static void SetClock(std::function<std::int64_t()> ticksNow);
};

}  // namespace NFT
