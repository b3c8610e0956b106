#pragma once
// The purchase both potion screens make: the product is looked up by name in
// the product list at each showing, and the buy button stays locked from the
// tap until the answer, so a double tap buys once. A refusal shows the back
// end's message in the message box and the screen stays open; a purchase
// closes it.

#include <functional>
#include <optional>
#include <string>

#include "protocol/ShopRecords.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace nft_ui {

class PotionPurchase {
 public:
  explicit PotionPurchase(std::string productName) : productName_(std::move(productName)) {}

  // Forgets the product and asks for the list (hosted by `screen`); the
  // price label shows the product's price once it is known.
  void Fetch(engine::Behaviour* screen, engine::Ref<engine::Text> priceText);
  // Buys the product (nothing while it is unknown or a purchase is out).
  // `done` runs after a purchase the back end accepted.
  void Buy(engine::Behaviour* screen, engine::Ref<engine::Button> button, std::function<void()> done);

  const std::optional<ProductData>& product() const { return product_; }
  bool locked() const { return lock_; }

 private:
  std::string productName_;
  std::optional<ProductData> product_;
  bool lock_ = false;
  int generation_ = 0;  // a list answer of an earlier showing is ignored
};

}  // namespace nft_ui
