// The dispatch of one request: the endpoint's method, the session behind its token, then its
// handler (one file per endpoint group; see backend/Endpoints.h).
#include "backend/Service.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "backend/Accounts.h"
#include "backend/Amount.h"
#include "backend/Crypto.h"
#include "backend/Endpoints.h"

namespace backend {

namespace {

ApiResponse Answer(int status, const Json& record) {
  // Texts are valid UTF-8 by construction; "replace" keeps a stray byte from failing an answer.
  return ApiResponse{status, record.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

Service::Service(Store& store, Keys& keys, Log& log, std::function<std::int64_t()> clock,
                 std::filesystem::path mailbox)
    : store_(store), keys_(keys), log_(log), clock_(std::move(clock)), mailbox_(std::move(mailbox)) {}

// Both values are copied under one lock, the one SetStatus takes, so a request never sees a new
// status beside an old minimum version.
std::pair<std::string, int> Service::Context::Status() const {
  std::lock_guard<std::mutex> lock(service.statusMutex_);
  return {service.status_, service.minVersion_};
}

// Appends one tab-separated line per code. The mutex keeps lines from requests served at the same
// time from mixing.
void Service::Context::Deliver(const std::string& email, const std::string& type, const std::string& code) {
  std::lock_guard<std::mutex> lock(service.mailboxMutex_);
  std::ofstream out(service.mailbox_, std::ios::app);
  out << now << '\t' << email << '\t' << type << '\t' << code << '\n';
  out.close();
  ::chmod(service.mailbox_.c_str(), 0600);
}

bool Service::Known(const std::string& endpoint) { return FindEndpoint(endpoint) != nullptr; }

void Service::SetStatus(const std::string& status, int minVersion) {
  std::lock_guard<std::mutex> lock(statusMutex_);
  status_ = status;
  minVersion_ = minVersion;
}

// The checks run from cheap to costly: endpoint, method, fields, token, and only then the handler,
// so a refused request never reaches it. Failures thrown inside the try block become answers here,
// so exceptions from a handler do not reach the caller.
ApiResponse Service::Handle(const ApiRequest& request) {
  const Endpoint* e = FindEndpoint(request.endpoint);
  if (!e) return Answer(404, Refuse("NOT_FOUND", "Unknown endpoint"));
  if (std::strcmp(e->method, "ANY") != 0 && request.method != e->method) {
    return Answer(405, Refuse("METHOD_NOT_ALLOWED", std::string("Use ") + e->method));
  }
  try {
    // A repeated field is refused rather than resolved to one of its values. A value of exactly
    // kFieldMax bytes still passes.
    for (const auto& [key, value] : request.params) {
      if (request.params.count(key) > 1) throw BadRequest("field \"" + key + "\" appears more than once");
      if (value.size() > rules::kFieldMax) throw BadRequest("field \"" + key + "\" is too long");
    }
    // The clock is read once, so the session check and the handler judge the request by the same
    // moment.
    Context ctx{*this, request, clock_()};
    // The session lookup and the handler's own reads and writes share one connection.
    Store::Pin pin(store_);
    if (e->token) {
      if (!request.token || request.token->empty() || request.token->size() > 256) {
        return Answer(401, Refuse("UNAUTHORIZED", "Missing token"));
      }
      // Sessions are stored under the hash of the token, so the lookup needs the same hash; the
      // context keeps it for the handler. The length limit above bounds what is hashed.
      ctx.tokenHash = Sha256Hex(*request.token);
      std::optional<std::int64_t> user =
          store_.Read([&](StoreTransaction& t) { return t.SessionUser(ctx.tokenHash, ctx.now); });
      if (!user) return Answer(401, Refuse("UNAUTHORIZED", "Unknown or expired token"));
      ctx.userId = *user;
    }
    return Answer(200, e->handler(ctx));
  } catch (const HttpError& err) {
    return Answer(err.status, Refuse(err.code, err.msg));
  } catch (const std::exception& ex) {
    // The detail goes to the log only; the client gets a general text.
    log_.Info(std::string("internal error in ") + e->name + ": " + ex.what());
    return Answer(500, Refuse("SERVER_ERROR", "Internal error"));
  }
}

bool Service::GrantCreature(const std::string& address, std::string* error) {
  try {
    std::int64_t now = clock_();
    // The lookup and the grant share one transaction. The store may run this work again after a
    // conflict, so it finds the user afresh each time.
    bool found = store_.Write([&](StoreTransaction& t) {
      auto userId = t.UserByAddress(address);
      if (!userId) return false;
      std::int64_t id = AddTolvan(t, *userId, true, now);
      log_.Info("granted advanced Tolvan " + std::to_string(id) + " to user " + std::to_string(*userId));
      return true;
    });
    if (!found && error) *error = "no wallet has the address " + address;
    return found;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

bool Service::Credit(const std::string& address, const std::string& asset, const std::string& amount,
                     std::string* error) {
  auto units = ParseAmount(amount);
  if (asset != "QVT" && asset != "USDC") {
    if (error) *error = "the asset must be QVT or USDC";
    return false;
  }
  // ParseAmount's result is empty for text it cannot read. Zero and negative amounts are refused
  // as well, so this call can only add: "1.5" credits 150000000 units of 10^-8.
  if (!units || *units <= 0) {
    if (error) *error = "the amount must be a positive decimal number with at most 8 decimals";
    return false;
  }
  try {
    std::int64_t now = clock_();
    bool found = store_.Write([&](StoreTransaction& t) {
      auto userId = t.UserByAddress(address);
      if (!userId) return false;
      // AddSpending also writes the ledger line, so an admin credit can be told from others by its
      // kind "admin".
      t.AddSpending(*userId, asset, *units, "admin", "credit", now);
      return true;
    });
    if (!found && error) *error = "no wallet has the address " + address;
    return found;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

}  // namespace backend
