/*
 * Binds the game, creature, status and resource messages to their endpoints. A message that can be
 * sent has one constant, shared by the method that returns its address and the method that hands
 * it to Call, so the two cannot drift apart. Call then sends the request, maps the answer to the
 * given result type and runs the callback.
 */
#include "chain/api/GameApi.h"

namespace NFT::API {

namespace {

using engine::HttpMethod;

// The last value decides whether the login token is required. Only server:status has false; the
// others fail a frame later, unsent, while there is no login record.
constexpr Endpoint kGetUsingTolvan{"game:getUsingTolvan", HttpMethod::Get, true};
constexpr Endpoint kSetUsingTolvan{"game:setUsingTolvan", HttpMethod::Post, true};
constexpr Endpoint kStamina{"game:stamina", HttpMethod::Get, true};
constexpr Endpoint kEarnedCalculation{"game:earnedCalculation", HttpMethod::Post, true};
constexpr Endpoint kMyTolvans{"nfts:myTolvans", HttpMethod::Get, true};
constexpr Endpoint kServerStatus{"server:status", HttpMethod::Get, false};
constexpr Endpoint kSysResources{"sys:resourcesUrls", HttpMethod::Get, true};
constexpr Endpoint kGameVpnConfig{"game:vpnConfig", HttpMethod::Get, true};
constexpr Endpoint kRewardRecords{"game:rewardRecords", HttpMethod::Get, true};

}  // namespace

// Address goes through NFTConfig::RootUrl, so merely asking for an address waits for a back end
// that is still starting.
std::string Game::Game_GetUsingTolvan_URL() { return Address(kGetUsingTolvan); }
std::string Game::Game_SetUsingTolvan_URL() { return Address(kSetUsingTolvan); }
std::string Game::Game_Stamina_URL() { return Address(kStamina); }
std::string Game::Game_EarnedCalculation_URL() { return Address(kEarnedCalculation); }

void Game::Game_GetUsingTolvan(Callback<GameGetUsingTolvanResult> callback, engine::Behaviour* mono) {
  Call<GameGetUsingTolvanResult>(kGetUsingTolvan, std::nullopt, std::move(callback), mono);
}

void Game::Game_SetUsingTolvan(std::string tolvan, Callback<GameSetUsingTolvanResult> callback,
                               engine::Behaviour* mono) {
  Call<GameSetUsingTolvanResult>(kSetUsingTolvan, Fields{{"tolvan", std::move(tolvan)}}, std::move(callback), mono);
}

void Game::Game_Stamina(Callback<GameStaminaResult> callback, engine::Behaviour* mono) {
  Call<GameStaminaResult>(kStamina, std::nullopt, std::move(callback), mono);
}

void Game::Game_EarnedCalculation(Callback<GameEarnedCalculationResult> callback, engine::Behaviour* mono) {
  // A Post without fields of its own: nullopt is passed on and the token is the only other data.
  Call<GameEarnedCalculationResult>(kEarnedCalculation, std::nullopt, std::move(callback), mono);
}

std::string NFTS::NFTS_MyTolvans_URL() { return Address(kMyTolvans); }

void NFTS::NFTS_MyTolvans(Callback<NFTSMyTolvansResult> callback, engine::Behaviour* mono) {
  Call<NFTSMyTolvansResult>(kMyTolvans, std::nullopt, std::move(callback), mono);
}

std::string Other::Server_Status_Url() { return Address(kServerStatus); }

void Other::Server_Status(Callback<ServerStatusResult> callback, engine::Behaviour* mono) {
  engine::Debug::Log("开始检查服务器状态");
  Hooks<ServerStatusResult> hooks;
  // Runs before the answer is mapped, so text that is not a valid record is logged too. When the
  // request fails there is no text and an empty string is logged in its place.
  hooks.onAnswer = [](const std::optional<std::string>& text) {
    engine::Debug::Log("服务器状态：" + (text ? *text : std::string()));
  };
  Call<ServerStatusResult>(kServerStatus, std::nullopt, std::move(callback), mono, std::move(hooks));
}

std::string Config::Config_SysResources_Urls() { return Address(kSysResources); }
std::string Config::Config_GameVpnConfig_Urls() { return Address(kGameVpnConfig); }

void Config::Config_SysResources(Callback<ConfigSysResourcesResult> callback, engine::Behaviour* mono) {
  Call<ConfigSysResourcesResult>(kSysResources, std::nullopt, std::move(callback), mono);
}

void Config::Config_GameVpnConfig(std::string key, Callback<ConfigGameVpnConfigResult> callback,
                                  engine::Behaviour* mono) {
  // The key travels as a request field although the method is Get, so it is no part of what
  // Config_GameVpnConfig_Urls returns.
  Call<ConfigGameVpnConfigResult>(kGameVpnConfig, Fields{{"key", std::move(key)}}, std::move(callback), mono);
}

// The constant serves this address alone; no method here passes it to Call.
std::string Reward::Reward_Records_URL() { return Address(kRewardRecords); }

}  // namespace NFT::API
