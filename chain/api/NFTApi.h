#pragma once
// Every message group of the chain service (NFT::API::Wallet, User, Game,
// NFTS, Other, Config, Reward, SNS, Shop, Tasks, Withdraw).

#include "chain/api/GameApi.h"
#include "chain/api/ShopApi.h"
#include "chain/api/WalletApi.h"
#include "chain/api/WithdrawApi.h"
