/*
 * Converts times and amounts and supplies pictures as sprites. MillisecondNow builds on
 * UtcTicksNow, so a replaced clock changes both. Downloads are fetched, decoded and wrapped in one
 * coroutine, while built-in icons are loaded at once and passed on by a small routine, so both
 * reach the screen through the same kind of callback.
 */
#include "chain/api/NFTUtility.h"

#include <charconv>
#include <chrono>

#include "protocol/GameRecords.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/ImageDecoder.h"
#include "engine/render/Texture.h"
#include "engine/system/SystemServices.h"

namespace NFT {

namespace {

std::function<std::int64_t()>& Clock() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::int64_t SystemTicks() {
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // system_clock counts in nanoseconds here; ticks are 100 ns.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100 + Utility::kTicksAt1970;
}

enum class OnFailure { None, DefaultAvatar };

engine::Routine Download(std::string url, PictureCallback callback, OnFailure onFailure) {
  engine::HttpRequest request;
  request.url = url;
  request.followRedirects = true;  // picture stores commonly answer with a redirect
  request.maxBodyBytes = engine::kMaxPictureBytes;
  engine::HttpResponse answer = co_await engine::HttpAwait(std::move(request));
  Picture picture;
  if (!answer.ok) {
    engine::Debug::LogError(url + "\n" + answer.error);
  } else {
    std::string error;
    std::shared_ptr<engine::DecodedImage> image = engine::DecodeImage(answer.body, &error);
    if (image) {
      const int w = image->width, h = image->height;
      auto texture = engine::Texture::FromPixels(w, h, std::move(image->rgba), "download");
      picture = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                       {0.5f, 0.5f});
    } else {
      engine::Debug::LogError(url + "\n" + error);
    }
  }
  // A failed download and a failed decoding both leave `picture` null, so this one test covers
  // them. With OnFailure::None the callback receives the null.
  if (!picture && onFailure == OnFailure::DefaultAvatar) picture = Utility::BuiltInPicture("ICON/touxiang");
  if (callback) callback(std::move(picture));
}

engine::Routine HandOver(Picture picture, PictureCallback callback) {
  if (callback) callback(std::move(picture));
  co_return;
}

}  // namespace

std::int64_t Utility::UtcTicksNow() { return Clock() ? Clock()() : SystemTicks(); }
void Utility::SetClock(std::function<std::int64_t()> ticksNow) { Clock() = std::move(ticksNow); }

// Part milliseconds are dropped: 25000 ticks after 1970 give 2, and CovertMillisecondToTicks(2)
// gives back 20000 ticks after 1970.
std::int64_t Utility::MillisecondNow() { return (UtcTicksNow() - kTicksAt1970) / kTicksPerMillisecond; }

std::int64_t Utility::CovertMillisecondToTicks(std::int64_t millisecond) {
  return millisecond * kTicksPerMillisecond + kTicksAt1970;
}

// 1999999 gives 1 and -1999999 gives -1.
std::int64_t Utility::CovertAmount(std::int64_t amount) { return amount / 1000000; }

std::int64_t Utility::CovertAmount(std::string_view amount) {
  std::int64_t value = 0;
  std::string_view s = amount;
  // from_chars accepts a minus but no plus sign, so "+2500000" is read as 2500000 and gives 2.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be used up and fit 64 bits, so "1.5" is refused. The 0 returned then looks
  // the same as a real amount below one million; the log line is what tells them apart.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
    engine::Debug::LogError("amount is not a whole number: " + std::string(amount));
    return 0;
  }
  return CovertAmount(value);
}

std::string Utility::GetCountryCode() { return engine::SystemServices::CountryCode(); }

engine::Routine Utility::loadImage(std::string url, PictureCallback callback) {
  return Download(std::move(url), std::move(callback), OnFailure::None);
}

engine::Routine Utility::loadProfile(std::string url, PictureCallback callback) {
  return Download(std::move(url), std::move(callback), OnFailure::DefaultAvatar);
}

// Not a coroutine: `data` is read during this call, so the reference need not outlive it even if
// the routine starts later.
engine::Routine Utility::GetNFTSIcon(const NFTSData& data, PictureCallback callback) {
  Picture picture;
  if (data.id != 0)
    picture = BuiltInPicture("TOLVAN/free");
  else if (data.tokenAddress)
    picture = BuiltInPicture("TOLVAN/box");
  return HandOver(std::move(picture), std::move(callback));
}

Picture Utility::BuiltInPicture(std::string_view path) { return engine::Resources::Load<engine::Sprite>(path); }

}  // namespace NFT
