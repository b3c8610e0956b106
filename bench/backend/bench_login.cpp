// backend-bench-login PORT PUBLIC_KEY_XML [--with-address]: registers a wallet on the back end
// at 127.0.0.1:PORT the way the game client does (payload encrypted with the server's RSA
// public key) and prints the token on standard output (and the wallet address after it, with
// --with-address). Used by run-wrk.sh and run-stores.sh.
#include <httplib.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Crypto.h"

int main(int argc, char** argv) {
  const bool withAddress = argc == 4 && std::string(argv[3]) == "--with-address";
  if (argc != 3 && !withAddress) {
    std::cerr << "usage: backend-bench-login PORT PUBLIC_KEY_XML [--with-address]\n";
    return 2;
  }
  const std::string payload = R"({"countryCode":"US","timezone":"+00:00"})";
  auto cipher = backend::RsaEncryptWithXmlKey(argv[2], backend::Bytes(payload.begin(), payload.end()));
  if (!cipher) {
    std::cerr << "backend-bench-login: cannot read the public key\n";
    return 1;
  }
  httplib::Client client("127.0.0.1", std::stoi(argv[1]));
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
  std::cout << std::endl;
  return 0;
}
