#pragma once
// The small "copied" confirmation: shown after anything is copied to the
// clipboard, it fades from opaque to transparent over one second and then
// destroys itself. Callers place it on the button that was pressed (ShowAt
// does both). Its template has a canvas of its own above the screens.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "ui/UIInterface.h"

class NFT_CopyTips : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_CopyTips, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_CopyTips";
  static constexpr float kFadeSeconds = 1.0f;

  // The background, "Self" in templates (the component macros take that name).
  engine::Ref<engine::Image> SelfImage;
  engine::Ref<engine::Image> Text;  // the lettering
  static auto tolvan_fields() {
    return std::tuple_cat(Super::tolvan_fields(),
                          std::make_tuple(engine::Field<NFT_CopyTips, engine::Ref<engine::Image>>{
                                              "Self", &NFT_CopyTips::SelfImage},
                                          TOLVAN_FIELD_ENTRY(Text)));
  }

  // Finds or loads the tip, shows it and moves it onto `pressed`.
  static NFT_CopyTips* ShowAt(const engine::Component* pressed);

  // Activates the tip and starts a fade that closes it.
  void Show() override;
  void Hide() override;
  void Close() override;
  // One step per frame: both images white with alpha 1 - timing / time; when
  // `timing` has passed `time`, runs the callback and ends.
  engine::Routine Timing(float time, std::function<void()> callback);

 private:
  void SetAlpha(float alpha);
};
