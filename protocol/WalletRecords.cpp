/*
 * Copies a login answer field by field into the login state and the stored wallet record; a field
 * added to those records stays at its default until it is assigned here.
 */
#include "protocol/WalletRecords.h"

EmailLoginData WalletLoginData::toLoginData() const {
  EmailLoginData d;
  d.loginTime = loginTime;
  d.refreshTime = refreshTime;
  d.expiresIn = expiresIn;
  d.walletAddress = walletAddress;
  d.token = token;
  d.userId = userId;
  d.userName = userName;
  d.email = email;
  return d;
}

WalletRegisterResultData WalletLoginData::toWalletRegisterResultData(std::optional<std::string> words) const {
  WalletRegisterResultData d;
  d.loginTime = loginTime;
  d.refreshTime = refreshTime;
  d.expiresIn = expiresIn;
  d.walletAddress = walletAddress;
  d.token = token;
  d.userId = userId;
  // Sets the optional even for an empty name.
  d.userName = userName;
  d.words = std::move(words);
  return d;
}
