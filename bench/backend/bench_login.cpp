// backend-bench-login PORT PUBLIC_KEY_XML [--with-address] [--count N]: registers N wallets
// (default 1) on the back end at 127.0.0.1:PORT the way the game client does (payload
// encrypted with the server's RSA public key) and prints one line per wallet: its token (and
// the wallet address after it, with --with-address). Used by run-wrk.sh and run-stores.sh.
#include <httplib.h>

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Crypto.h"

int main(int argc, char** argv) {
  bool withAddress = false;
  int count = 1;
  bool usage = argc < 3;
  for (int i = 3; i < argc && !usage; ++i) {
    std::string arg = argv[i];
    if (arg == "--with-address") {
      withAddress = true;
    } else if (arg == "--count" && i + 1 < argc) {
      count = std::atoi(argv[++i]);
      usage = count < 1;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::cerr << "usage: backend-bench-login PORT PUBLIC_KEY_XML [--with-address] [--count N]\n";
    return 2;
  }
  const std::string payload = R"({"countryCode":"US","timezone":"+00:00"})";
  httplib::Client client("127.0.0.1", std::stoi(argv[1]));
  for (int i = 0; i < count; ++i) {
    auto cipher = backend::RsaEncryptWithXmlKey(argv[2], backend::Bytes(payload.begin(), payload.end()));
    if (!cipher) {
      std::cerr << "backend-bench-login: cannot read the public key\n";
      return 1;
    }
    httplib::Params form{{"gid", "1011"}, {"data", backend::Base64Encode(*cipher)}};
    auto res = client.Post("/api/v1/wallet:register", form);
    if (!res || res->status != 200) {
      std::cerr << "backend-bench-login: registration failed\n";
      return 1;
    }
    auto json = nlohmann::json::parse(res->body, nullptr, false);
    if (!json.is_object() || !json.value("success", false)) {
      std::cerr << "backend-bench-login: registration refused: " << res->body << "\n";
      return 1;
    }
    std::cout << json["data"]["token"].get<std::string>();
    if (withAddress) std::cout << ' ' << json["data"]["walletAddress"].get<std::string>();
    std::cout << '\n';
  }
  std::cout.flush();
  return 0;
}
