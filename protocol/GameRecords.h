#pragma once
// Records of the game, creature, status and resource messages ("game:*",
// "nfts:myTolvans", "server:status", "sys:resourcesUrls").

#include <memory>

#include "protocol/ResultRecord.h"

// Inside a creature's `properties` text.
struct TolvansProperties {
  std::optional<std::vector<std::int64_t>> efficiency;  // the first two are shown as a range
  std::int64_t health = 0;
  std::int64_t stamina = 0;       // full stamina
  std::int64_t healthStart = -1;  // ms since 1970 UTC; -1: count from createTime
  TOLVAN_RECORD(TolvansProperties, efficiency, health, stamina, healthStart)
};

// Inside a creature's `personalized` text.
struct TolvansPersonalized {
  std::optional<std::string> avatar;  // replaces `image` when present
  std::int64_t tokenId = 0;
  TOLVAN_RECORD(TolvansPersonalized, avatar, tokenId)
};

// One creature of the player.
struct NFTSData {
  std::int64_t id = 0;
  std::optional<std::string> name;
  std::int64_t level = 0;
  std::int64_t quality = -1;
  std::int64_t category = 0;
  std::int64_t type = -1;
  std::optional<std::string> image;
  std::optional<std::string> description;
  std::int64_t balance = 0;
  std::int32_t nftId = 0;
  std::optional<std::string> tokenAddress;  // absent for creatures not minted
  std::int64_t mintTime = 0;
  std::optional<std::string> personalized;  // JSON text of TolvansPersonalized
  std::optional<std::string> properties;    // JSON text of TolvansProperties
  std::int64_t createTime = -1;
  std::optional<std::string> avatar;  // appearance code (hexadecimal), may be empty
  TOLVAN_RECORD(NFTSData, id, name, level, quality, category, type, image, description, balance, nftId, tokenAddress,
                mintTime, personalized, properties, createTime, avatar)

  // The creature's identity in the client: tokenAddress when present, else id.
  std::string ID() const;
  // "#" and the personalized token id, else the id (no collectible number),
  // else the collectible number.
  std::string IDName() const;
  // "free", "common", ... "mythology" for quality 0..6, "?" otherwise.
  std::string QualityName() const;
  // `properties` read on first use and then held; null while the text is
  // absent or unreadable (the next call reads it again).
  std::shared_ptr<::TolvansProperties> TolvansProperties() const;
  // `personalized`, read the same way.
  std::shared_ptr<::TolvansPersonalized> TolvansPersonalized() const;
  // Holds the record and rewrites `personalized` as its JSON text (null
  // clears both).
  void SetTolvansPersonalized(std::shared_ptr<::TolvansPersonalized> value);

 private:
  mutable std::shared_ptr<::TolvansProperties> propertiesHeld_;
  mutable std::shared_ptr<::TolvansPersonalized> personalizedHeld_;
};

struct ServerStatusData {
  std::optional<std::string> status;  // "stop" stops the game
  std::int64_t version = 0;
  std::int64_t forceUpdateMinVersion = 0;
  TOLVAN_RECORD(ServerStatusData, status, version, forceUpdateMinVersion)
};

struct ConfigSysResourcesImages {
  std::optional<std::string> tolvan;  // base address of creature and avatar pictures
  std::optional<std::string> props;   // base address of item pictures
  TOLVAN_RECORD(ConfigSysResourcesImages, tolvan, props)
};

struct ConfigSysResourcesData {
  std::optional<ConfigSysResourcesImages> images;
  TOLVAN_RECORD(ConfigSysResourcesData, images)
};

struct GameGetUsingTolvanResult : NFTResult<std::optional<std::string>> {};  // data: ID of the creature in use
struct GameSetUsingTolvanResult : NFTResult<std::optional<std::string>> {};
struct GameStaminaResult : NFTResult<std::int64_t> {};
struct GameEarnedCalculationResult : NFTResult<std::int64_t> {};
struct NFTSMyTolvansResult : NFTResult<std::optional<std::vector<NFTSData>>> {};
struct ServerStatusResult : NFTResult<std::optional<ServerStatusData>> {};
struct ConfigSysResourcesResult : NFTResult<std::optional<ConfigSysResourcesData>> {};
struct ConfigGameVpnConfigResult : NFTResult<std::optional<std::string>> {};
