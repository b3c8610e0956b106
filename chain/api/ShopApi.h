#pragma once
// Product and task messages: NFT::API::Shop ("product:*") and
// NFT::API::Tasks ("tasks:*"). Every operation ends with the callback (the
// result record, or none) and the optional host `mono` of the request.

#include <string>

#include "chain/api/ApiCall.h"
#include "protocol/ShopRecords.h"
#include "core/Singleton.h"

namespace NFT::API {

class Shop : public Singleton<Shop> {
 public:
  static std::string Shop_productList_URL();
  static std::string Shop_ProductBuy_URL();

  void Shop_productList(Callback<ShopProductListResult> callback, engine::Behaviour* mono = nullptr);
  // Creates an order (the back end takes it as a GET).
  void Shop_ProductBuy(std::string productId, Callback<ShopProductBuyResult> callback,
                       engine::Behaviour* mono = nullptr);
};

class Tasks : public Singleton<Tasks> {
 public:
  static std::string Tasks_List_URL();
  static std::string Tasks_Do_URL();
  static std::string Tasks_Records_URL();

  void Tasks_List(Callback<TasksListResult> callback, engine::Behaviour* mono = nullptr);
  void Tasks_Do(std::string taskId, Callback<TasksDoResult> callback, engine::Behaviour* mono = nullptr);
  void Tasks_Records(std::string taskId, std::string pageStart, std::string pageSize,
                     Callback<TasksRecordsResult> callback, engine::Behaviour* mono = nullptr);
};

}  // namespace NFT::API
