#pragma once
// Game, creature, status and resource messages: NFT::API::Game, NFTS, Other
// and Config; Reward only names its address and SNS is empty. Every
// operation ends with the callback (the result record, or none) and the
// optional host `mono` of the request. None of these answers changes the
// login state.

#include <string>

#include "chain/api/ApiCall.h"
#include "protocol/GameRecords.h"
#include "core/Singleton.h"

namespace NFT::API {

class Game : public Singleton<Game> {
 public:
  static std::string Game_GetUsingTolvan_URL();
  static std::string Game_SetUsingTolvan_URL();
  static std::string Game_Stamina_URL();
  static std::string Game_EarnedCalculation_URL();

  void Game_GetUsingTolvan(Callback<GameGetUsingTolvanResult> callback, engine::Behaviour* mono = nullptr);
  // `tolvan` is a creature's ID.
  void Game_SetUsingTolvan(std::string tolvan, Callback<GameSetUsingTolvanResult> callback,
                           engine::Behaviour* mono = nullptr);
  void Game_Stamina(Callback<GameStaminaResult> callback, engine::Behaviour* mono = nullptr);
  void Game_EarnedCalculation(Callback<GameEarnedCalculationResult> callback, engine::Behaviour* mono = nullptr);
};

class NFTS : public Singleton<NFTS> {
 public:
  static std::string NFTS_MyTolvans_URL();
  void NFTS_MyTolvans(Callback<NFTSMyTolvansResult> callback, engine::Behaviour* mono = nullptr);
};

class Other : public Singleton<Other> {
 public:
  static std::string Server_Status_Url();
  // Asked before any login, so without a token; logs the answer text.
  void Server_Status(Callback<ServerStatusResult> callback, engine::Behaviour* mono = nullptr);
};

class Config : public Singleton<Config> {
 public:
  static std::string Config_SysResources_Urls();
  static std::string Config_GameVpnConfig_Urls();
  void Config_SysResources(Callback<ConfigSysResourcesResult> callback, engine::Behaviour* mono = nullptr);
  void Config_GameVpnConfig(std::string key, Callback<ConfigGameVpnConfigResult> callback,
                            engine::Behaviour* mono = nullptr);
};

// Names the reward records address; nothing is sent.
class Reward : public Singleton<Reward> {
 public:
  static std::string Reward_Records_URL();
};

class SNS : public Singleton<SNS> {};

}  // namespace NFT::API
