/*
 * Holds the names of the analytics events and the calls that record them. Each fixed event of
 * NFTLog has a method that hands its constant to Log. The names in NFT::Logs have no method of
 * their own and are given to Log directly. Mission completion is the one event whose name is
 * completed at run time.
 */
#pragma once
// The chain event log: named analytics design events ("NFT:Login", ...).
// NFTLog has one operation per fixed event; the screens pass the names of
// NFT::Logs to Log.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Singleton.h"

class NFTLog : public Singleton<NFTLog> {
 public:
  // The strings are what analytics receives, so changing one letter makes a different event. They
  // cannot be derived from the constant names, as MissionComplete and "NFT:Mission_Complete" show.
  static constexpr const char* Register = "NFT:Register";
  static constexpr const char* Login = "NFT:Login";
  // Only the front part of the recorded name: LogMissionComplete(12) records
  // "NFT:Mission_Complete:12". The level is not range checked, and each level becomes an event of
  // its own.
  static constexpr const char* MissionComplete = "NFT:Mission_Complete";
  static constexpr const char* ClickDetails = "NFT:Click_Details";
  static constexpr const char* EnterDetails = "NFT:Enter_Details";
  static constexpr const char* ClickJoin = "NFT:Click_Join";
  static constexpr const char* EnterBindEmail = "NFT:Enter_BindEmail";
  static constexpr const char* ClickBindEmail = "NFT:Click_BindEmail";
  static constexpr const char* ClickGetReward = "NFT:Click_GetReward";
  static constexpr const char* ClickResultGet = "NFT:Click_ResultGet";
  static constexpr const char* ClickRecordGetNow = "NFT:Click_RecordGetNow";
  static constexpr const char* ClickRecordCopyCode = "NFT:Click_RecordCopyCode";
  static constexpr const char* ClickRecordTelgram = "NFT:Click_RecordTelgram";

  // Records one design event with this name.
  void Log(std::string_view str);

  // Log takes a view and makes its own std::string from it before passing it on, so the argument
  // need only live until the call returns. The temporary string built for the mission event relies
  // on this.
  void LogRegister() { Log(Register); }
  void LogLogin() { Log(Login); }
  // "NFT:Mission_Complete:" and the level number.
  void LogMissionComplete(std::int64_t level) { Log(std::string(MissionComplete) + ":" + std::to_string(level)); }
  void LogEnterDetails() { Log(EnterDetails); }
  void LogClickDetails() { Log(ClickDetails); }
  void LogEnterBindEmail() { Log(EnterBindEmail); }
  void LogClickBindEmail() { Log(ClickBindEmail); }
  void LogClickGetReward() { Log(ClickGetReward); }
  // This method and the next are named differently from their constants: they record
  // "NFT:Click_ResultGet" and "NFT:Click_RecordGetNow". Search by constant to find where an event
  // comes from.
  void LogResultGetClick() { Log(ClickResultGet); }
  void LogClickRecordGet() { Log(ClickRecordGetNow); }
  void LogClickRecordCopyCode() { Log(ClickRecordCopyCode); }
  void LogClickRecordTelgram() { Log(ClickRecordTelgram); }
  void LogClickJoin() { Log(ClickJoin); }
};

namespace NFT {

// Event names the screens record with NFTLog::Log; each constant is its
// event name without the "NFT:" prefix.
struct Logs {
  // Each name ends in _click or _finish. Creating and importing a wallet have both, as two
  // separate events, so recording one does not imply the other.
  static constexpr const char* Register_Enter_finish = "NFT:Register_Enter_finish";
  static constexpr const char* Register_CreateWallet_click = "NFT:Register_CreateWallet_click";
  static constexpr const char* Register_ImportWallet_click = "NFT:Register_ImportWallet_click";
  static constexpr const char* Register_CopyWalletAdress_click = "NFT:Register_CopyWalletAdress_click";
  static constexpr const char* Register_CopyWalletSecret_click = "NFT:Register_CopyWalletSecret_click";
  static constexpr const char* Register_CreateWallet_finish = "NFT:Register_CreateWallet_finish";
  static constexpr const char* Register_ImportWallet_finish = "NFT:Register_ImportWallet_finish";
  static constexpr const char* Main_HeadIcon_click = "NFT:Main_HeadIcon_click";
  static constexpr const char* Main_Activity_click = "NFT:Main_Activity_click";
  static constexpr const char* Main_GameStart_click = "NFT:Main_GameStart_click";
  static constexpr const char* Main_GetCard_click = "NFT:Main_GetCard_click";
  // Not the same event as Email_BindEmail_click below or NFTLog::ClickBindEmail; the three strings
  // differ and are counted apart.
  static constexpr const char* Wallet_BindEmail_click = "NFT:Wallet_BindEmail_click";
  static constexpr const char* Wallet_ViewAssets_click = "NFT:Wallet_ViewAssets_click";
  static constexpr const char* Wallet_SellNft_click = "NFT:Wallet_SellNft_click";
  static constexpr const char* Email_BindEmail_click = "NFT:Email_BindEmail_click";
  static constexpr const char* Email_BindEmail_finish = "NFT:Email_BindEmail_finish";
  static constexpr const char* Email_CopySecret_click = "NFT:Email_CopySecret_click";
  static constexpr const char* Email_Join_click = "NFT:Email_Join_click";
  static constexpr const char* Activity_Twitter_click = "NFT:Activity_Twitter_click";
  static constexpr const char* Activity_Telegram_click = "NFT:Activity_Telegram_click";
  static constexpr const char* Activity_Discord_click = "NFT:Activity_Discord_click";
  static constexpr const char* Result_SellNft_click = "NFT:Result_SellNft_click";
  static constexpr const char* Result_Activity_finish = "NFT:Result_Activity_finish";
};

}  // namespace NFT
