#pragma once
// Small services the chain screens share: time in milliseconds and in
// 100-nanosecond ticks since 0001-01-01 (UTC), amount conversion, the
// device's country, and pictures as sprites (downloads and built-in ones).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/ui/Sprite.h"

struct NFTSData;

namespace NFT {

using Picture = std::shared_ptr<engine::Sprite>;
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

  // The device's country: the region of the user's locale ("US" for
  // "en_US.UTF-8"), empty when the locale names none.
  static std::string GetCountryCode();

  // Downloads a picture (GET, no token) and hands `callback` a sprite of the
  // whole picture with its pivot at the centre: none when the download or
  // the decoding fails. Start the routine on the screen that shows the
  // picture; it dies with it.
  static engine::Routine loadImage(std::string url, PictureCallback callback);
  // The same, but a failure hands over the built-in default avatar "ICON/touxiang".
  static engine::Routine loadProfile(std::string url, PictureCallback callback);
  // "TOLVAN/free" for a creature with an id, else "TOLVAN/box" when it has a
  // token address, else none.
  static engine::Routine GetNFTSIcon(const NFTSData& data, PictureCallback callback);

  // Built-in sprites by asset path; none when missing.
  static Picture BuiltInPicture(std::string_view path);

  // Current UTC time in ticks. Tests may replace the clock (null restores
  // the system clock).
  static std::int64_t UtcTicksNow();
  static void SetClock(std::function<std::int64_t()> ticksNow);
};

}  // namespace NFT
