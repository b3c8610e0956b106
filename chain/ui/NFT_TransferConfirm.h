#pragma once
// The confirmation of a withdrawal: the back end quotes the fee first, and
// the confirm button stays inert until that answer and during the
// withdrawal itself, so a double tap withdraws once. A refusal shows the
// back end's message and the confirmation stays for another try.

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

// What to withdraw: the asset and the amount as the checked decimal text.
struct CurrencyInfo {
  std::string name;
  std::string amount;
};

class NFT_TransferConfirm : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_TransferConfirm, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_TransferConfirm";

  engine::Ref<engine::Text> FeeText, TransferText;
  engine::Ref<engine::Button> CancelBtn, ConfirmBtn;
  TOLVAN_FIELDS(FeeText, TransferText, CancelBtn, ConfirmBtn)

  void Show() override;
  void Hide() override;
  void Close() override;
  // Keeps the withdrawal and asks for its fee.
  void Set(const CurrencyInfo& form);
  void OnConfirmBtn();
  void OnCancelBtn();

  bool locked() const { return _lock; }
  const CurrencyInfo& form() const { return _form; }

  void Awake() override;

 private:
  void SetLock(bool lock);

  CurrencyInfo _form;
  bool _lock = false;
  int _quote = 0;  // the fee answer of an earlier Set is ignored
};
