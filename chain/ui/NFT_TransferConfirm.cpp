/*
 * Shows one withdrawal, asks for its fee and sends it once the player agrees. Set stores the form,
 * locks the button and requests the quote; the answer unlocks it, and OnConfirmBtn locks it again
 * while Withdraw_Apply is out. Set has to run after the screen is opened, since Show brings no
 * form of its own.
 */
#include "chain/ui/NFT_TransferConfirm.h"

#include "chain/api/WithdrawApi.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Transfer.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_TransferConfirm)

void NFT_TransferConfirm::Awake() {
  nft_ui::OnClick(CancelBtn, [this] { OnCancelBtn(); });
  nft_ui::OnClick(ConfirmBtn, [this] { OnConfirmBtn(); });
}

void NFT_TransferConfirm::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}
void NFT_TransferConfirm::Hide() { gameObject()->SetActive(false); }
void NFT_TransferConfirm::Close() { Destroy(gameObject()); }
void NFT_TransferConfirm::OnCancelBtn() { Close(); }

void NFT_TransferConfirm::SetLock(bool lock) {
  _lock = lock;
  if (Button* b = ConfirmBtn.get()) b->SetInteractable(!lock);
}

void NFT_TransferConfirm::Set(const CurrencyInfo& form) {
  _form = form;
  nft_ui::SetLabel(TransferText, form.amount + " " + form.name);
  // Clears the fee of an earlier form, so it is not read as belonging to this one.
  nft_ui::SetLabel(FeeText, "");
  SetLock(true);
  const int quote = ++_quote;
  Ref<NFT_TransferConfirm> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_QueryFee(
      form.name, form.amount, [self, quote](std::shared_ptr<WithdrawQueryFeeResult> r) {
        NFT_TransferConfirm* screen = self.get();
        // After a second Set, _quote is 2, so the answer to quote 1 neither unlocks the button nor
        // writes a fee.
        if (!screen || quote != screen->_quote) return;
        screen->SetLock(false);
        if (r && r->success && r->data && r->data->amount)
          nft_ui::SetLabel(screen->FeeText, nft_ui::TrimAmount(*r->data->amount) + " " + screen->_form.name);
      });
}

void NFT_TransferConfirm::OnConfirmBtn() {
  // The amount is empty as long as Set has not supplied a form.
  if (_lock || _form.amount.empty()) return;
  SetLock(true);
  Ref<NFT_TransferConfirm> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_Apply(
      _form.name, _form.amount, [self](std::shared_ptr<WithdrawApplyResult> r) {
        NFT_TransferConfirm* screen = self.get();
        if (!screen) return;  // closed meanwhile: nothing more is shown
        // Unlocking before the result is examined lets the player try again after a missing or
        // refused answer.
        screen->SetLock(false);
        if (!r) return;
        if (!r->success) {
          NFT_QuestionMarkTips::ShowTips("", r->msg.value_or(""), true);
          return;
        }
        // The transfer screen below shows what is left.
        if (NFT_Transfer* transfer = UIRoot::Instance()->FindUI<NFT_Transfer>()) transfer->Show();
        screen->Close();
      });
}
