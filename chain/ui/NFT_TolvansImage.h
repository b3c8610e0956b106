#pragma once
// The creature picture: 13 image layers, either composed from the sprites
// "TOLVAN/<layer>/<value>" chosen by the creature's hexadecimal avatar code,
// or the creature's picture downloaded from the back end's image host into
// layer 0. The image host's address is asked for once and kept for the run
// by every picture.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/GameRecords.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Image.h"

class NFT_TolvansImage : public engine::Behaviour {
  TOLVAN_COMPONENT(NFT_TolvansImage, engine::Behaviour)
 public:
  static constexpr int kLayers = 13;
  static constexpr std::size_t kCodeDigits = 2 * kLayers;

  // The highest layer index SetAvatar composes (12: all of them). Changing
  // it on a composed picture shows the layers up to it (a tuning aid).
  int TestStep = 12;
  std::vector<engine::Ref<engine::Image>> Images;  // drawn in order; layer 0 also takes a download
  TOLVAN_FIELDS(TestStep, Images)

  // The 13 layer values of an avatar code: element i is the two hexadecimal
  // digits at 2i and 2i + 1 (0..255). A digit that is not hexadecimal, or
  // one missing in a short code, reads as 0.
  static std::array<int, kLayers> CovertAvatar(std::string_view avatar);
  // Whether the code can be composed: at least 26 characters, the first 26
  // all hexadecimal digits.
  static bool IsAvatarCode(std::string_view avatar);
  // The picture address of a record below the image host `base`: the
  // personalized avatar when that text reads as an object, else `image`.
  static std::string PictureUrl(const std::string& base, const NFTSData& data);

  // Composes the layers 0..TestStep from the code. A code that cannot be
  // composed changes nothing (callers choose the download for those).
  void SetAvatar(const std::string& avatar);
  // Hides every layer, then downloads the record's picture into layer 0.
  void SetData(const NFTSData& data);

  const std::optional<std::string>& avatar() const { return _avatar; }
  // The image host address kept for the run (tests start without it).
  static const std::optional<std::string>& sysResUrl() { return _sysResUrl; }
  static void ForgetSysResUrl() { _sysResUrl.reset(); }

  void Awake() override;
  void Update() override;

 private:
  void Download(std::string url);

  static std::optional<std::string> _sysResUrl;
  int _lastTestStep = 12;
  std::optional<std::string> _avatar;
};
