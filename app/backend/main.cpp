// tolvan-backend: the development back end of Tolvan Run as a program (see docs/backend.md).
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "backend/Server.h"

namespace {

// Goes to standard output for --help and to standard error when Usage reports a bad command line.
const char* kUsage =
    "usage: tolvan-backend [--port P] [--listen ADDR] [--db FILE|URI] [--data-dir DIR] [--key-dir DIR]\n"
    "                      [--status running|stop] [--min-version N] [--print-public-key]\n"
    "                      [--grant-creature WALLET_ADDRESS] [--credit WALLET_ADDRESS:ASSET:AMOUNT]\n"
    "                      [--log-requests] [--quiet] [--clock-offset DURATION] [--threads N]\n"
    "  --port P            port to listen on (default 8787; 0 = any free port, printed)\n"
    "  --listen ADDR       address to listen on (default 127.0.0.1)\n"
    "  --db FILE|URI       SQLite database (default DIR/backend.sqlite), or a PostgreSQL server\n"
    "                      as postgresql://USER@HOST:PORT/DB (password: PGPASSWORD or ~/.pgpass)\n"
    "  --data-dir DIR      keys, log and mailbox (default $XDG_DATA_HOME/tolvan-backend)\n"
    "  --key-dir DIR       the RSA key pair and master key (default DIR); every process on one\n"
    "                      shared database is given the same key folder\n"
    "  --status S          what server:status answers: running (default) or stop\n"
    "  --min-version N     forceUpdateMinVersion of server:status (default 0)\n"
    "  --print-public-key  print the RSA public key (XML RSAKeyValue) and exit\n"
    "  --grant-creature A  grant an advanced creature (type 1) to wallet A and exit\n"
    "  --credit A:ASSET:N  credit N of ASSET (QVT or USDC) to wallet A's spending account and exit\n"
    "  --log-requests      write one log line per request\n"
    "  --quiet             log to DIR/backend.log only, not to standard error\n"
    "  --clock-offset D    development option: run the server's clock D ahead (or behind, with\n"
    "                      a leading -), D being whole seconds, minutes or hours: 86400s, 24h,\n"
    "                      -30m; e.g. to make the next daily check-in claimable now\n"
    "  --threads N         serving threads (default max(16, 2 x hardware threads)); also the most\n"
    "                      database connections the process opens\n";

// Returns the exit status, so a caller can write "return Usage(...)". Status 2 marks a bad command
// line, while a failed action or start ends with 1.
int Usage(const std::string& message) {
  std::cerr << "tolvan-backend: " << message << "\n" << kUsage;
  return 2;
}

// Takes plain digits, so a sign, a space or a trailing letter gives nullopt; both bounds are
// inclusive. The checks come before std::stol because it throws on text without digits and on
// overflow: ten digits are at most 9999999999, which fits a 64-bit long. Leading zeros count
// towards the ten, so "00000000080" is refused although its value is 80.
std::optional<long> ParseNumber(const std::string& text, long min, long max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  long v = std::stol(text);
  if (v < min || v > max) return std::nullopt;
  return v;
}

// "86400s", "24h", "-30m": an optional sign, digits and one unit (s, m or h).
std::optional<std::int64_t> ParseDurationMs(const std::string& text) {
  // A valid duration has at least one digit and a unit. The check also keeps back() and text[0]
  // away from an empty string.
  if (text.size() < 2) return std::nullopt;
  // Milliseconds in one of the named unit.
  std::int64_t unit = 0;
  switch (text.back()) {
    case 's': unit = 1000; break;
    case 'm': unit = 60 * 1000; break;
    case 'h': unit = 3600 * 1000; break;
    default: return std::nullopt;
  }
  // The digits lie between the optional sign and the last character. For "-30m" start is 1 and the
  // length is 4 - 1 - 1 = 2, which gives "30"; for "-s" the length is 0 and the empty text is
  // refused below.
  std::size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
  std::string digits = text.substr(start, text.size() - 1 - start);
  if (digits.empty() || digits.size() > 9) return std::nullopt;  // at most 999999999 of a unit
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // The largest case, 999999999 hours, is about 3.6e15 ms and fits 64 bits. "-30m" gives 30 *
  // 60000 = 1800000 here and is returned as -1800000.
  std::int64_t ms = std::stoll(digits) * unit;
  return text[0] == '-' ? -ms : ms;
}

// A variable set to the empty string counts as unset. With neither variable the folder is
// relative, so it depends on the directory the program is started from.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tolvan-backend";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tolvan-backend";
  return "tolvan-backend-data";
}

}  // namespace

// Reads the whole command line before it touches the server. After that it either opens the server
// for one-shot actions and exits, or starts it and waits for a stop signal.
int main(int argc, char** argv) {
  backend::ServerOptions options;
  options.port = 8787;
  bool printKey = false, logRequests = false, quiet = false;
  std::optional<std::string> grant, credit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument whatever it looks like, so "--db --quiet" names a database
    // "--quiet". Moving i on keeps the loop from reading the value as an option. At the end of the
    // list it returns false and leaves *out alone.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--port") {
      if (!value(&v)) return Usage("--port needs a value");
      // Port 0 passes on purpose: it asks for any free port, and the number is printed once the
      // server has started.
      auto n = ParseNumber(v, 0, 65535);
      if (!n) return Usage("--port must be a number from 0 to 65535");
      options.port = static_cast<int>(*n);
    } else if (arg == "--listen") {
      if (!value(&v) || v.empty()) return Usage("--listen needs a value");
      options.listen = v;
    } else if (arg == "--db") {
      if (!value(&v) || v.empty()) return Usage("--db needs a value");
      options.db = v;
    } else if (arg == "--key-dir") {
      if (!value(&v) || v.empty()) return Usage("--key-dir needs a value");
      options.keyDir = v;
    } else if (arg == "--data-dir") {
      if (!value(&v) || v.empty()) return Usage("--data-dir needs a value");
      options.dataDir = v;
    } else if (arg == "--status") {
      if (!value(&v)) return Usage("--status needs a value");
      if (v != "running" && v != "stop") return Usage("--status must be running or stop");
      options.status = v;
    } else if (arg == "--min-version") {
      if (!value(&v)) return Usage("--min-version needs a value");
      // The upper bound is the largest 32-bit int, so the cast below loses nothing.
      auto n = ParseNumber(v, 0, 2147483647);
      if (!n) return Usage("--min-version must be a non-negative number");
      options.minVersion = static_cast<int>(*n);
    } else if (arg == "--print-public-key") {
      printKey = true;
    } else if (arg == "--grant-creature") {
      if (!value(&v) || v.empty()) return Usage("--grant-creature needs a wallet address");
      // Only remembered here and carried out after the loop, so a --data-dir or --db further along
      // the command line still applies. A second --grant-creature replaces the first.
      grant = v;
    } else if (arg == "--credit") {
      if (!value(&v) || v.empty()) return Usage("--credit needs WALLET_ADDRESS:ASSET:AMOUNT");
      // The three parts are split after the server has been opened; here the value just has to be
      // non-empty.
      credit = v;
    } else if (arg == "--log-requests") {
      logRequests = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--threads") {
      if (!value(&v)) return Usage("--threads needs a value");
      auto n = ParseNumber(v, 1, 1024);
      if (!n) return Usage("--threads must be a number from 1 to 1024");
      options.threads = static_cast<int>(*n);
    } else if (arg == "--clock-offset") {
      if (!value(&v)) return Usage("--clock-offset needs a duration such as 86400s, 24h or -30m");
      auto ms = ParseDurationMs(v);
      if (!ms) return Usage("--clock-offset must be whole seconds, minutes or hours, such as 86400s, 24h or -30m");
      options.clockOffsetMs = *ms;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  // Filled in after the loop, so the environment is read only when no --data-dir was given.
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  options.logRequests = logRequests;
  options.logToStderr = !quiet;

  backend::Server server(options);
  std::string error;
  // The one-shot actions can be combined and run in the order key, grant, credit. A failure ends
  // the program at once, with the actions before it already done. Start is not called on this
  // path, so nothing is served.
  if (printKey || grant || credit) {
    if (!server.Open(&error)) {
      std::cerr << "tolvan-backend: " << error << "\n";
      return 1;
    }
    if (printKey) std::cout << server.PublicKeyXml() << std::endl;
    if (grant) {
      if (!server.GrantCreature(*grant, &error)) {
        std::cerr << "tolvan-backend: " << error << "\n";
        return 1;
      }
      std::cout << "granted an advanced creature to " << *grant << std::endl;
    }
    if (credit) {
      // The first two colons split the value. "A:QVT:5" has a = 1 and b = 5, which gives "A",
      // "QVT" and "5"; a further colon would stay in the amount.
      auto a = credit->find(':');
      // A missing first colon is passed on as npos, so the one test of b below covers both a
      // missing first and a missing second colon.
      auto b = a == std::string::npos ? a : credit->find(':', a + 1);
      if (b == std::string::npos) return Usage("--credit needs WALLET_ADDRESS:ASSET:AMOUNT");
      if (!server.Credit(credit->substr(0, a), credit->substr(a + 1, b - a - 1), credit->substr(b + 1), &error)) {
        std::cerr << "tolvan-backend: " << error << "\n";
        return 1;
      }
      std::cout << "credited " << credit->substr(b + 1) << " " << credit->substr(a + 1, b - a - 1) << std::endl;
    }
    return 0;
  }

  // The stop signals are blocked before any serving thread exists, so every
  // thread inherits the mask and the main thread alone takes them with
  // sigwait: a handler that ran on a serving thread could not wake a main
  // thread sleeping in pause().
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // By default SIGPIPE ends the process when it writes to a connection the peer has closed.
  // Ignored, the write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);

  if (!server.Start(&error)) {
    std::cerr << "tolvan-backend: " << error << "\n";
    return 1;
  }
  // Printed even with --quiet. The parser accepts whole seconds at the finest, so the division is
  // exact: -30m is -1800000 ms and shows as -1800 s.
  if (options.clockOffsetMs != 0) {
    std::cerr << "tolvan-backend: development clock offset of " << options.clockOffsetMs / 1000 << " s in effect\n";
  }
  // The port is asked from the server because the option may have been 0. std::endl flushes, so a
  // program reading this line through a pipe gets it at once.
  std::cout << "tolvan-backend: listening on " << server.BaseUrl() << " port " << server.Port() << std::endl;
  int received = 0;
  // sigwait returns 0 once it has taken one of the two signals and an error number otherwise, so
  // the empty loop just tries again. Which signal came makes no difference to the shutdown.
  while (sigwait(&stopSignals, &received) != 0) {
  }
  server.Stop();
  return 0;
}
