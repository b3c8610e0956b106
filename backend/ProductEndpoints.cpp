// "product:*": the potion catalogue, its cool-downs and purchases.
#include "backend/Accounts.h"
#include "backend/Amount.h"
#include "backend/Endpoints.h"
#include "backend/Rules.h"
#include "protocol/ShopRecords.h"

namespace backend::endpoints {

namespace {

// One potion on sale. `id` must be decimal digits, because PropertiesOf turns it into a number
// with std::stoll, which throws on other text.
struct Product {
  const char* id;
  const char* name;
  const char* image;
  const char* sku;
  std::int64_t price;  // units of QVT
  std::int64_t coolDownHours;
  bool stamina;  // true: restores stamina, false: restores health
};

// Ids must stay unique: ProductBuy finds a product by id, and orders are looked up by it for the
// cool-down.
const Product kProducts[] = {
    {"1001", "Potion Of Stamina", "potion_stamina.png", "POTION_STAMINA", 50 * kUnitsPerWhole, 4, true},
    {"1002", "Potion Of Health", "potion_health.png", "POTION_HEALTH", 200 * kUnitsPerWhole, 24, false},
};

// What is left of a cool-down, rounded up in the largest unit it fills at least once:
// {"", 0} when the product can be bought now.
CoolDownTime CoolDown(std::int64_t remainingMs) {
  if (remainingMs <= 0) return CoolDownTime{"", 0};
  struct Unit {
    const char* name;
    std::int64_t ms;
  };
  // Ordered from largest to smallest, because the loop below stops at the first unit that fits.
  static const Unit units[] = {{"hour", 3600 * 1000}, {"minute", 60 * 1000}, {"second", 1000}};
  // Starting at seconds covers a remainder under 1000 ms, which matches no unit: 500 ms becomes
  // {"second", 1}.
  const Unit* unit = &units[2];
  for (const Unit& u : units) {
    if (remainingMs >= u.ms) {
      unit = &u;
      break;
    }
  }
  // Adding one less than the unit rounds the division up: 90 minutes is 5,400,000 ms, which picks
  // "hour" and gives 8,999,999 / 3,600,000 = 2.
  return CoolDownTime{unit->name, (remainingMs + unit->ms - 1) / unit->ms};
}

// Milliseconds until the player may buy the product again (0 or less: now).
std::int64_t CoolDownLeft(StoreTransaction& t, std::int64_t userId, const Product& p, std::int64_t now) {
  auto last = t.LastOrderTime(userId, p.id);
  if (!last) return 0;
  // A stamina potion bought one hour ago gives 14,400,000 - 3,600,000 = 10,800,000 ms, and the
  // result turns negative once the four hours have passed.
  return p.coolDownHours * 3600 * 1000 - (now - *last);
}

// Used for both the catalogue entry and the purchase, so an order stores the same properties that
// the list showed.
Properties PropertiesOf(const Product& p) {
  Properties props;
  props.propsId = std::stoll(p.id);
  props.efficiency = std::vector<std::int64_t>{};
  props.health = p.stamina ? 0 : 1;
  props.stamina = p.stamina ? 1 : 0;
  props.avatar = "";
  props.tokenId = 0;
  return props;
}

ProductData ProductRecord(const Product& p, const std::string& imageBase, std::int64_t coolDownLeftMs) {
  ProductData d;
  d.productId = p.id;
  d.productName = p.name;
  d.category = 1;
  d.image = imageBase + "/props/" + p.image;
  d.price = FormatAmount(p.price);
  d.currency = "QVT";
  d.sku = p.sku;
  d.coolDownTime = CoolDown(coolDownLeftMs);
  d.properties = PropertiesOf(p);
  d.fee = Fee{"0", "QVT", false};
  return d;
}

}  // namespace

// Every cool-down is worked out in one Read with the same ctx.now, so the entries agree with each
// other.
Json ProductList(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    std::vector<ProductData> list;
    for (const Product& p : kProducts)
      list.push_back(ProductRecord(p, ctx.req.imageBase, CoolDownLeft(t, ctx.userId, p, ctx.now)));
    return Ok<ShopProductListResult>(std::move(list));
  });
}

// The product is looked up before the store is touched. Everything else runs in one Write, with
// every refusal placed ahead of the first change, so a refused purchase has charged nothing and
// altered no Tolvan.
Json ProductBuy(Context& ctx) {
  const std::string& productId = ctx.Field("productId");
  // Points into the static table, so it stays valid inside the callback.
  const Product* product = nullptr;
  for (const Product& p : kProducts)
    if (productId == p.id) product = &p;
  if (!product) return Refuse("PD001", "Unknown product");
  return ctx.store().Write([&](StoreTransaction& t) -> Json {
    auto tolvan = t.TolvanInUse(ctx.userId);
    if (!tolvan) return Refuse("SD070", "No Tolvan is in use");
    if (std::int64_t left = CoolDownLeft(t, ctx.userId, *product, ctx.now); left > 0) {
      // Rounded up to whole minutes, so 61,000 ms left reads as 2 min and a wait that is still
      // running never reads as 0.
      std::int64_t minutes = (left + 59999) / 60000;
      return Refuse("PD003", std::string(product->name) + " is cooling down: available again in " +
                                 std::to_string(minutes) + " min");
    }
    // Only the stamina potion has this check; a health potion is sold whatever the Tolvan's health
    // is.
    if (product->stamina && StaminaLeft(*tolvan, ctx.now) >= tolvan->staminaMax) {
      return Refuse("PD004", "Your Tolvan's stamina is already full");
    }
    // A balance exactly equal to the price is enough.
    if (t.Spending(ctx.userId, "QVT").free < product->price) return Refuse("PD002", "Insufficient QVT balance");
    // Drawn before the debit because the spending entry and the order row both carry it.
    std::string orderId = RandomId("OD");
    t.AddSpending(ctx.userId, "QVT", -product->price, "purchase", orderId, ctx.now);
    if (product->stamina)
      t.RefillStamina(tolvan->id, ctx.now / rules::kDayMs);
    else
      t.RestartHealth(tolvan->id, ctx.now);
    std::string props = engine::ToJsonText(PropertiesOf(*product));
    t.InsertOrder(Order{orderId, ctx.userId, product->id, product->price, props, tolvan->id, ctx.now});
    ShopProductBuyData d;
    d.orderId = orderId;
    d.createTime = ctx.now;
    d.productId = product->id;
    d.userId = ctx.userId;
    d.transactionData = "";
    d.status = 1;
    d.updateTime = ctx.now;
    d.price = FormatAmount(product->price);
    d.currency = "QVT";
    d.quantity = 1;
    d.properties = props;
    d.fee = "0";
    return Ok<ShopProductBuyResult>(std::move(d));
  });
}

}  // namespace backend::endpoints
