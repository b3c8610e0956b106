#pragma once
// The shared work of the two view formats (banner, medium rectangle): they
// differ only in their ad unit, their log texts and the banner's black
// background. Failures never call back; they are logged and reported.

#include <functional>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/math/Vector.h"
#include "monetisation/AdSubscriptions.h"

struct AdViewTexts {
  const char* loaded;      // "Banner 加载成功"
  const char* loadFailed;  // followed by the error code's name
  const char* clicked;
  const char* revenuePaid;
};

class AdViewFormat {
 public:
  AdViewFormat(engine::AdFormat format, AdViewTexts texts, std::optional<engine::Color> background)
      : format_(format), texts_(texts), background_(background) {}

  // Subscribes the handlers once; they act only while `alive` answers true
  // (the owning component is still there).
  void Init(std::function<bool()> alive);
  void Show(const std::string& adUnitId);
  void Hide(const std::string& adUnitId);
  void Destroy(const std::string& adUnitId);
  void Clear() { subscriptions_.Clear(); }
  bool initialised() const { return !subscriptions_.empty(); }

 private:
  engine::AdFormat format_;
  AdViewTexts texts_;
  std::optional<engine::Color> background_;
  AdSubscriptions subscriptions_;
};
