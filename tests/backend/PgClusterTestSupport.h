// A PostgreSQL server of the tests' own: initdb into a temporary folder, pg_ctl start with a
// Unix socket in that folder only (no TCP), a random password (SCRAM), stopped and removed at
// the end. PostgreSQL refuses to run as root, so under root (CI) the server runs as the
// system user "tolvanpg", made when missing.
//
// One server serves a whole test run: CTest's fixture program (PgClusterMain.cpp) starts it
// before the first test and stops it after the last, and leaves its address in a file that
// every test process reads; a test program run by hand starts its own on first use. Each
// test gets a fresh database of its own.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <pwd.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace backend_test {

class PgTestCluster {
 public:
  static constexpr const char* kSystemUser = "tolvanpg";
  static constexpr const char* kRole = "tolvan";

  // The file through which CTest's fixture hands the running server to the tests.
  static std::filesystem::path SharedFile() {
    return std::filesystem::path(TOLVAN_BINARY_DIR) / "tests" / "backend-pg-cluster.txt";
  }

  // The folder of the PostgreSQL programs, or "" when they are not installed.
  static std::string BinDir() {
    if (const char* dir = std::getenv("TOLVAN_PG_BINDIR"); dir && *dir)
      return std::filesystem::exists(std::filesystem::path(dir) / "initdb") ? dir : "";
    std::string best;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best) best = e.path().string();
    }
    return best.empty() ? std::string() : best + "/bin";
  }

  // Starts a new server; "" or a message saying what failed.
  std::string Start() {
    std::string bin = BinDir();
    if (bin.empty())
      return "the PostgreSQL server programs (initdb, pg_ctl) are not installed: run scripts/setup "
             "(Debian package postgresql)";
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (uid == 0) {
      if (std::string e = SystemUser(&uid, &gid); !e.empty()) return e;
    }
    char pattern[] = "/tmp/tolvan-pg-XXXXXX";  // short: a socket path has at most 107 bytes
    if (!::mkdtemp(pattern)) return "cannot make a temporary folder";
    dir_ = pattern;
    owned_ = true;
    password_ = RandomHex(24);
    {
      std::ofstream pw(dir_ + "/pw");
      pw << password_ << "\n";
    }
    ::chmod((dir_ + "/pw").c_str(), 0600);
    if (::chown(dir_.c_str(), uid, gid) != 0 || ::chown((dir_ + "/pw").c_str(), uid, gid) != 0)
      return "cannot hand the folder to the server's user";
    port_ = FreePort();
    if (Run(uid, gid, {bin + "/initdb", "-D", dir_ + "/data", "-U", kRole, "--auth=scram-sha-256",
                       "--pwfile=" + dir_ + "/pw", "--no-locale", "-E", "UTF8", "--no-sync", "--no-instructions"},
            dir_ + "/initdb.log") != 0)
      return "initdb failed (see " + dir_ + "/initdb.log)";
    ::unlink((dir_ + "/pw").c_str());
    // The socket only in this owner-only folder; fsync off: the tests kill back ends, not
    // the server, and a test run's data need not survive the machine.
    std::string settings = "-k " + dir_ + " -p " + std::to_string(port_) +
                           " -c listen_addresses= -c fsync=off -c max_connections=500 -c shared_buffers=32MB";
    if (Run(uid, gid, {bin + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60", "-o",
                       settings, "start"},
            dir_ + "/pg_ctl.log") != 0)
      return "pg_ctl start failed (see " + dir_ + "/server.log)";
    uid_ = uid;
    gid_ = gid;
    running_ = true;
    return "";
  }

  // Stops and removes a server this object started.
  void Stop() {
    if (running_) {
      Run(uid_, gid_, {BinDir() + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"}, "/dev/null");
      running_ = false;
    }
    if (owned_ && !dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
    owned_ = false;
  }
  ~PgTestCluster() { Stop(); }
  // Leaves a started server running when this object goes (another process stops it).
  void Release() { running_ = owned_ = false; }
  // Stops and removes an adopted server, running pg_ctl as the folder's owner.
  void StopPublished() {
    struct stat st {};
    if (dir_.empty() || ::stat(dir_.c_str(), &st) != 0) return;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
    running_ = owned_ = true;
    Stop();
  }

  // Writes where the server is for other processes (owner-only; it holds the password).
  bool Publish(const std::filesystem::path& file) const {
    std::filesystem::path tmp = file.string() + ".tmp";
    {
      std::ofstream out(tmp);
      out << dir_ << "\n" << port_ << "\n" << password_ << "\n";
    }
    ::chmod(tmp.c_str(), 0600);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
  }
  // Reads a published server; false when there is none or it does not answer.
  bool Adopt(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string port;
    if (!std::getline(in, dir_) || !std::getline(in, port) || !std::getline(in, password_)) return false;
    port_ = std::atoi(port.c_str());
    owned_ = false;
    PGconn* c = PQconnectdb(Uri("postgres").c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    PQfinish(c);
    return ok;
  }

  // postgresql://tolvan:PASSWORD@/DB?host=FOLDER&port=PORT (or without the password, which
  // then comes from PGPASSWORD).
  std::string Uri(const std::string& db, bool withPassword = true) const {
    return std::string("postgresql://") + kRole + (withPassword ? ":" + password_ : std::string()) + "@/" + db +
           "?host=" + dir_ + "&port=" + std::to_string(port_);
  }
  const std::string& Password() const { return password_; }

  // A new empty database; its name. Names are made of numbers only.
  std::string CreateDatabase() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                       std::to_string(rd() % 100000);
    Admin("CREATE DATABASE " + name);
    return name;
  }
  void DropDatabase(const std::string& name) { Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"); }

  // Runs a query on a database and gives the first column of the first row ("" when none).
  std::string Query(const std::string& db, const std::string& sql) const {
    PGconn* c = PQconnectdb(Uri(db).c_str());
    std::string out;
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
    else if (PQresultStatus(r) != PGRES_COMMAND_OK) out = std::string("error: ") + PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return out;
  }

  // The server of this test process: the published one, else one of its own (started on
  // first use, stopped when the process ends). Null with `error` set when none can run.
  static PgTestCluster* Shared(std::string* error) {
    static std::unique_ptr<PgTestCluster> cluster;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
      tried = true;
      cluster = std::make_unique<PgTestCluster>();
      if (!cluster->Adopt(SharedFile())) {
        cluster = std::make_unique<PgTestCluster>();
        failure = cluster->Start();
        if (!failure.empty()) cluster.reset();
      }
    }
    if (!cluster) *error = failure;
    return cluster.get();
  }

 private:
  void Admin(const std::string& sql) {
    std::string result = Query("postgres", sql);
    if (result.rfind("error: ", 0) == 0) throw std::runtime_error(result);
  }

  static std::string RandomHex(int bytes) {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
      unsigned v = rd() & 0xff;
      out += hex[v >> 4];
      out += hex[v & 15];
    }
    return out;
  }

  static int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port = ntohs(a.sin_port);
    ::close(fd);
    return port ? port : 54329;
  }

  // The unprivileged system user the server runs as under root; made when missing.
  static std::string SystemUser(uid_t* uid, gid_t* gid) {
    if (!::getpwnam(kSystemUser)) {
      Run(0, 0, {"/usr/sbin/useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                 "/usr/sbin/nologin", kSystemUser},
          "/dev/null");
    }
    const passwd* pw = ::getpwnam(kSystemUser);
    if (!pw) return std::string("cannot make the system user ") + kSystemUser + " to run the PostgreSQL server";
    *uid = pw->pw_uid;
    *gid = pw->pw_gid;
    return "";
  }

  // Runs a program as uid:gid with its output in `log`; its exit status.
  static int Run(uid_t uid, gid_t gid, std::vector<std::string> args, const std::string& log) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    bool drop = ::geteuid() == 0 && uid != 0;
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  std::string dir_, password_;
  int port_ = 0;
  bool owned_ = false, running_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace backend_test
