/*
 * Turns the shop and task operations into back-end calls. Each operation passes an endpoint
 * constant, its arguments as named text fields and the answer's record type to Call. The _URL
 * methods build their address from the same constants, so changing a constant changes both.
 */
#include "chain/api/ShopApi.h"

namespace NFT::API {

namespace {

using engine::HttpMethod;

constexpr Endpoint kProductList{"product:list", HttpMethod::Get, true};
constexpr Endpoint kProductBuy{"product:buy", HttpMethod::Get, true};
constexpr Endpoint kTasksList{"tasks:list", HttpMethod::Get, true};
// The one POST in this table; the other messages, the order included, are GETs.
constexpr Endpoint kTasksDo{"tasks:do", HttpMethod::Post, true};
constexpr Endpoint kTasksRecords{"tasks:records", HttpMethod::Get, true};

}  // namespace

std::string Shop::Shop_productList_URL() { return Address(kProductList); }
std::string Shop::Shop_ProductBuy_URL() { return Address(kProductBuy); }

void Shop::Shop_productList(Callback<ShopProductListResult> callback, engine::Behaviour* mono) {
  Call<ShopProductListResult>(kProductList, std::nullopt, std::move(callback), mono);
}

void Shop::Shop_ProductBuy(std::string productId, Callback<ShopProductBuyResult> callback, engine::Behaviour* mono) {
  // The template argument fixes how the answer is read, so it must stay matched to the endpoint
  // and to the callback's record type.
  Call<ShopProductBuyResult>(kProductBuy, Fields{{"productId", std::move(productId)}}, std::move(callback), mono);
}

std::string Tasks::Tasks_List_URL() { return Address(kTasksList); }
std::string Tasks::Tasks_Do_URL() { return Address(kTasksDo); }
std::string Tasks::Tasks_Records_URL() { return Address(kTasksRecords); }

void Tasks::Tasks_List(Callback<TasksListResult> callback, engine::Behaviour* mono) {
  Call<TasksListResult>(kTasksList, std::nullopt, std::move(callback), mono);
}

void Tasks::Tasks_Do(std::string taskId, Callback<TasksDoResult> callback, engine::Behaviour* mono) {
  Call<TasksDoResult>(kTasksDo, Fields{{"taskId", std::move(taskId)}}, std::move(callback), mono);
}

void Tasks::Tasks_Records(std::string taskId, std::string pageStart, std::string pageSize,
                          Callback<TasksRecordsResult> callback, engine::Behaviour* mono) {
  // The page values go out exactly as given, with no number or range check at this point.
  Call<TasksRecordsResult>(
      kTasksRecords,
      Fields{{"taskId", std::move(taskId)}, {"pageStart", std::move(pageStart)}, {"pageSize", std::move(pageSize)}},
      std::move(callback), mono);
}

}  // namespace NFT::API
