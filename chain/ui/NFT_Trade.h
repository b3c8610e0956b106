#pragma once
// The exchange of QVT into USDC inside the spending account at the back
// end's rate. The screen is usable once both its balance and its rate have
// arrived. The amount is checked on the screen and sent as typed; the trade
// button stays locked until the back end has answered, so a double tap
// exchanges once.

#include <functional>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Trade : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Trade, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Trade";
  static constexpr const char* kFrom = "QVT";
  static constexpr const char* kTo = "USDC";

  engine::Ref<engine::Button> CloseBtn, TradeBtn, MaxBtn;
  engine::Ref<engine::InputField> FormInput;
  engine::Ref<engine::Text> FormBlanceText, BNBText, RateText;
  TOLVAN_FIELDS(CloseBtn, TradeBtn, MaxBtn, FormInput, FormBlanceText, BNBText, RateText)

  // Runs once when the screen closes.
  std::function<void()> OnClose;

  // Activates the screen and asks for the QVT balance and the rate.
  void Show() override;
  void Hide() override;
  // Destroys the screen, then runs OnClose.
  void Close() override;
  void OnTradeBtn();
  void OnMaxBtn();
  // Shows what the typed amount gives at the rate.
  void Update() override;

  bool ready() const { return _lock <= 0; }
  bool trading() const { return _trading; }
  const std::string& rate() const { return _rate; }

  // "0.05" for 500 at "0.0001"; "0.00" when either is not an amount.
  static std::string Receive(const std::string& typed, const std::string& rate);
  // "1USDC = 10000QVT" for "0.0001".
  static std::string RateLabel(const std::string& rate);

  void Awake() override;

 private:
  void SetTrading(bool trading);

  int _lock = 0;  // loading answers still out
  std::string _rate;
  std::string _blance;
  bool _trading = false;
  bool _closed = false;
};
