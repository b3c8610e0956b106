/*
 * Holds what the product, order and task answers carry once their JSON is read. Each record names
 * its fields again in TOLVAN_RECORD, so the declarations and that list have to change together.
 * The result types at the end wrap these records as optional data, which a caller tests before
 * reaching the list or record inside.
 */
#pragma once
// Records of the product and task messages ("product:*", "tasks:*").

#include "protocol/ResultRecord.h"

struct CoolDownTime {
  std::optional<std::string> unit;
  // With the default 0 a record that has only a unit counts as no cool-down, and so does duration
  // 30 without a unit.
  std::int64_t duration = 0;
  TOLVAN_RECORD(CoolDownTime, unit, duration)

  // A product has a cool-down when the unit is not empty and the duration above 0.
  bool HasCoolDown() const { return unit && !unit->empty() && duration > 0; }
};

// What a product contains for a creature.
struct Properties {
  std::int64_t propsId = 0;
  // A creature keeps these values in two separate JSON texts; here the efficiency, health and
  // stamina stand beside avatar and tokenId in one nested object.
  std::optional<std::vector<std::int64_t>> efficiency;
  std::int64_t health = 0;
  std::int64_t stamina = 0;
  std::optional<std::string> avatar;
  std::int64_t tokenId = 0;
  TOLVAN_RECORD(Properties, propsId, efficiency, health, stamina, avatar, tokenId)
};

struct Fee {
  std::optional<std::string> amount;
  std::optional<std::string> asset;
  bool credit = false;
  TOLVAN_RECORD(Fee, amount, asset, credit)
};

struct ProductData {
  std::optional<std::string> productId;
  std::optional<std::string> productName;
  std::int64_t category = 0;
  std::optional<std::string> image;
  std::optional<std::string> price;  // decimal text
  std::optional<std::string> currency;
  std::optional<std::string> sku;
  // May be absent altogether, so test it before calling HasCoolDown().
  std::optional<CoolDownTime> coolDownTime;
  std::optional<Properties> properties;
  std::optional<Fee> fee;
  TOLVAN_RECORD(ProductData, productId, productName, category, image, price, currency, sku, coolDownTime, properties,
                fee)
};

// An order.
struct ShopProductBuyData {
  std::optional<std::string> orderId;
  std::int64_t createTime = 0;
  std::optional<std::string> productId;
  std::int64_t userId = 0;
  std::optional<std::string> transactionData;
  // Stays -1 when the answer has no status, which keeps that case apart from a status of 0.
  std::int64_t status = -1;
  std::int64_t updateTime = 0;
  std::optional<std::string> price;
  std::optional<std::string> currency;
  std::int64_t quantity = 0;
  // Plain text here, as is fee below, while ProductData holds both as nested records.
  std::optional<std::string> properties;
  std::optional<std::string> fee;
  TOLVAN_RECORD(ShopProductBuyData, orderId, createTime, productId, userId, transactionData, status, updateTime, price,
                currency, quantity, properties, fee)
};

struct Title {
  // The only language kept; other keys of the object are ignored.
  std::optional<std::string> en;
  TOLVAN_RECORD(Title, en)
};

struct Description {
  std::optional<std::string> en;
  TOLVAN_RECORD(Description, en)
};

struct Rewards {
  std::optional<std::string> type;
  std::optional<std::string> asset;
  std::optional<std::string> amount;
  TOLVAN_RECORD(Rewards, type, asset, amount)
};

// One task; its steps are tasks again.
struct TasksListData {
  std::int64_t id = 0;
  std::optional<std::string> name;
  std::optional<std::string> type;
  std::optional<Title> title;
  std::optional<Description> description;
  std::optional<std::vector<Rewards>> rewards;
  // The vector is what lets a task contain tasks: the struct is still incomplete at this point, so
  // an optional holding it directly would not compile.
  std::optional<std::vector<TasksListData>> subTasks;
  TOLVAN_RECORD(TasksListData, id, name, type, title, description, rewards, subTasks)
};

// One reward paid.
struct TasksDoData {
  std::optional<std::string> rewardId;
  std::int64_t userId = 0;
  std::int64_t rewardTime = 0;
  std::optional<std::string> recordType;
  std::optional<std::string> assetsType;
  std::optional<std::string> amount;
  TOLVAN_RECORD(TasksDoData, rewardId, userId, rewardTime, recordType, assetsType, amount)
};

struct TasksRecord {
  std::optional<std::string> recordId;
  std::int64_t userId = 0;
  std::int64_t taskId = 0;
  // The default cannot be 0, since that is the first step.
  std::int64_t subId = -1;  // the step of the task, from 0
  std::int64_t progress = 0;
  std::int64_t updateTime = 0;  // ms since 1970 UTC
  std::int64_t status = 0;
  TOLVAN_RECORD(TasksRecord, recordId, userId, taskId, subId, progress, updateTime, status)
};

struct TasksRecordsData {
  // Read from its own key and not computed from list, so do not use it as the bound when indexing
  // list.
  std::int64_t count = 0;
  std::optional<std::vector<TasksRecord>> list;
  TOLVAN_RECORD(TasksRecordsData, count, list)
};

struct ShopProductListResult : NFTResult<std::optional<std::vector<ProductData>>> {};
struct ShopProductBuyResult : NFTResult<std::optional<ShopProductBuyData>> {};
struct TasksListResult : NFTResult<std::optional<std::vector<TasksListData>>> {};
struct TasksDoResult : NFTResult<std::optional<std::vector<TasksDoData>>> {};
struct TasksRecordsResult : NFTResult<std::optional<TasksRecordsData>> {};
