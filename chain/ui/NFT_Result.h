#pragma once
// The earnings screen after a won level: settles the level with the back end
// ("game:earnedCalculation"), counts the earned QVT up, shows the QVT balance
// with its dollar value, and when the back end refuses the settlement shows
// the panel that says why (health used up "SD071", stamina used up "SD072")
// with a way on to the potion, balance and community screens. The game goes
// on (OnComplete) only when the player skips; the skip button appears when
// the settlement answer arrives, or after 10 seconds.
//
// ResultTypes, the six panels:
//   0  stamina used up, stamina potion buyable now
//   1  stamina used up, potion cooling down (or the product list failed)
//   2  health used up, owns an advanced creature     3  the same, free ones only
//   4  settled, owns an advanced creature            5  settled, free ones only

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Result : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Result, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Result";
  static constexpr float kSkipAfterSeconds = 10.0f;
  static constexpr float kCountUpSeconds = 1.0f;
  static constexpr const char* kHealthUsedUp = "SD071";
  static constexpr const char* kStaminaUsedUp = "SD072";
  static constexpr const char* kStaminaPotion = "Potion Of Stamina";
  static constexpr std::int64_t kAdvancedType = 1;

  engine::Ref<engine::Button> SkipBtn;
  engine::Ref<engine::Button> ReplenishStaminaBtn, RestoreHealthBtn, WithdrawBtn;
  engine::Ref<engine::Button> JionDiscordBtn, DiscordBtn, DiscordBtn2;
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::Text> TopRewardText;
  std::vector<engine::Ref<engine::GameObject>> ResultTypes;
  TOLVAN_FIELDS(SkipBtn, ReplenishStaminaBtn, RestoreHealthBtn, WithdrawBtn, JionDiscordBtn, DiscordBtn, DiscordBtn2,
                RewardText, TopRewardText, ResultTypes)

  std::function<void()> OnComplete;

  // Activates the screen; the first showing settles the level (a screen is
  // made for one won level, so it never settles twice).
  void Show() override;
  void Hide() override;
  // Destroys the screen, then runs OnComplete once.
  void Close() override;
  // "<QVT balance>=$<dollars>" from the spending account; `isClear` shows
  // "0=$0" until the answer.
  void RefreshTopRewardText(bool isClear);

  void OnSkipBtn();
  void OnJionDiscordBtn();
  void OnReplenishStaminaBtn();
  void OnRestoreHealthBtn();
  void OnDiscordBtn();
  void OnWithdrawBtn();

  // The panel shown (-1: none yet).
  int shownPanel() const;
  bool active() const { return _active; }
  // Skipped: the screen is on its way out and serves no other level.
  bool closed() const { return _closed; }

  // "800" -> "800=$0.080": a QVT balance and its value at 10000 QVT a dollar.
  static std::string TopText(const std::string& balance);

  void Awake() override;

 private:
  void Settle();
  void OnSettled(bool success, const std::string& code, std::int64_t amount);
  void ShowStaminaPanel();
  void ShowPanel(int index);

  bool _active = false;
  bool _settling = false;
  bool _closed = false;
};
