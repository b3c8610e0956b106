/*
 * Draws a creature in one of two ways: SetAvatar turns a code into one sprite per layer, while
 * SetData hides the layers and fills the first from a download. The download needs the image
 * host's address, which is shared by all instances: the first successful answer stores it, and
 * later calls skip that request. Requests and downloads finish later, so their callbacks hold a
 * Ref and check that the picture still exists before touching it.
 */
#include "chain/ui/NFT_TolvansImage.h"

#include <cctype>

#include "chain/api/GameApi.h"
#include "chain/api/NFTUtility.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansImage)

std::optional<std::string> NFT_TolvansImage::_sysResUrl;

namespace {

// Returns 0 to 15, or -1 for any other character, which lets callers tell an invalid digit from a
// real 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::array<int, NFT_TolvansImage::kLayers> NFT_TolvansImage::CovertAvatar(std::string_view avatar) {
  std::array<int, kLayers> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    // For "0a1F" element 0 is 0 * 16 + 10 = 10 and element 1 is 1 * 16 + 15 = 31. With "0a1" the
    // second digit of element 1 is missing, so the whole element becomes 0, not 16.
    int hi = 2 * i < avatar.size() ? HexDigit(avatar[2 * i]) : -1;
    int lo = 2 * i + 1 < avatar.size() ? HexDigit(avatar[2 * i + 1]) : -1;
    values[i] = (hi < 0 || lo < 0) ? 0 : hi * 16 + lo;
  }
  return values;
}

bool NFT_TolvansImage::IsAvatarCode(std::string_view avatar) {
  if (avatar.size() < kCodeDigits) return false;
  for (std::size_t i = 0; i < kCodeDigits; ++i)
    if (HexDigit(avatar[i]) < 0) return false;
  return true;
}

std::string NFT_TolvansImage::PictureUrl(const std::string& base, const NFTSData& data) {
  auto personalized = data.TolvansPersonalized();
  // Falls back to the image field when there is no personalized avatar; with neither, the address
  // ends in the slash.
  std::string file = personalized && personalized->avatar ? *personalized->avatar : data.image.value_or("");
  return base + "/" + file;
}

void NFT_TolvansImage::Awake() { _lastTestStep = TestStep; }

void NFT_TolvansImage::Update() {
  // Compares with the step last applied, so sprites are loaded again when the value changes and
  // not in every frame. Without a composed code there is nothing to redo.
  if (_avatar && TestStep != _lastTestStep) {
    _lastTestStep = TestStep;
    SetAvatar(*_avatar);
  }
}

void NFT_TolvansImage::SetAvatar(const std::string& avatar) {
  if (!IsAvatarCode(avatar)) {
    engine::Debug::LogWarning("creature picture: the avatar code is not 26 hexadecimal digits");
    return;
  }
  // Kept so that Update can compose the same code again after TestStep changes.
  _avatar = avatar;
  std::array<int, kLayers> values = CovertAvatar(avatar);
  // Bounded by both counts, because the template may supply fewer images than the code has values.
  for (int i = 0; i < kLayers && i < static_cast<int>(Images.size()); ++i) {
    // Layers above the step are skipped, not hidden, so they keep what they showed before.
    if (i > TestStep) continue;
    engine::Image* layer = Images[static_cast<std::size_t>(i)].get();
    if (!layer) continue;
    // Folders count from 1 while layers count from 0: value 10 in layer 0 loads "TOLVAN/1/10".
    layer->sprite = engine::Resources::Load<engine::Sprite>("TOLVAN/" + std::to_string(i + 1) + "/" +
                                                            std::to_string(values[static_cast<std::size_t>(i)]));
    // A picture that showed a download before has its layers hidden: a
    // composed layer is shown again, a missing sprite stays hidden rather
    // than drawing a blank box.
    if (layer->gameObject()->activeSelf() != static_cast<bool>(layer->sprite))
      layer->gameObject()->SetActive(static_cast<bool>(layer->sprite));
  }
}

void NFT_TolvansImage::SetData(const NFTSData& data) {
  // Hiding every layer first keeps parts of an earlier creature from showing around the download,
  // which fills layer 0 alone.
  for (auto& ref : Images)
    if (engine::Image* layer = ref.get()) layer->gameObject()->SetActive(false);
  if (_sysResUrl) {
    Download(PictureUrl(*_sysResUrl, data));
    return;
  }
  engine::Ref<NFT_TolvansImage> self(this);
  // The record is copied because the caller's reference may be gone when the address arrives.
  NFTSData record = data;
  NFT::API::Config::Instance()->Config_SysResources(
      [self, record](std::shared_ptr<ConfigSysResourcesResult> r) {
        if (!r || !r->success || !r->data || !r->data->images || !r->data->images->tolvan) return;
        // Stored before checking whether this picture still exists, so the answer serves other
        // pictures even if this one was destroyed meanwhile.
        _sysResUrl = *r->data->images->tolvan;
        if (NFT_TolvansImage* image = self.get()) image->Download(PictureUrl(*_sysResUrl, record));
      });
}

void NFT_TolvansImage::Download(std::string url) {
  engine::Ref<NFT_TolvansImage> self(this);
  StartCoroutine(NFT::Utility::loadImage(std::move(url), [self](NFT::Picture picture) {
    NFT_TolvansImage* image = self.get();
    // After a failed download the layers stay hidden, as SetData left them.
    if (!picture || !image || image->Images.empty()) return;
    if (engine::Image* layer = image->Images[0].get()) {
      layer->gameObject()->SetActive(true);
      layer->sprite = std::move(picture);
    }
  }));
}
