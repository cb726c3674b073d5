// The centocubi-server program itself: its options, the SQLite file it keeps in
// --data across a clean stop and a SIGKILL, and two processes on one
// PostgreSQL (its URL from the environment) serving one ranking.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "server_fixture.h"

namespace cc::testing {
namespace {

// The program run with `args` and extra environment `env`; its standard output
// is read until it says where it listens, its error stream goes to a file.
class ServerProgram {
 public:
  ServerProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    errFile_ = dir_.path() / "stderr";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // goes with the test, however that ends
      ::dup2(out[1], STDOUT_FILENO);
      int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(CENTOCUBI_SERVER_BIN)};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(CENTOCUBI_SERVER_BIN, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    // Reads until the line that names the port, the end of the output, or 30 s.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         output_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until;) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, size_t(n));
    }
    if (auto at = output_.find("listening on 127.0.0.1:"); at != std::string::npos)
      port_ = std::atoi(output_.c_str() + at + 23);
  }
  ~ServerProgram() {
    if (pid_ > 0) stop(SIGKILL);
    if (out_ >= 0) ::close(out_);
  }
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  // Sends `sig` and waits: the exit status, or 128 + the signal that ended it.
  int stop(int sig) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    return wait();
  }
  // Waits for the program to end by itself (after a refused command line).
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int port() const { return port_; }
  const std::string& output() const { return output_; }
  std::string errors() const {
    std::ifstream in(errFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempDir dir_;
  std::filesystem::path errFile_;
  pid_t pid_ = -1;
  int out_ = -1, port_ = 0;
  std::string output_;
};

TEST(ServerProgram, ACommandLineItCannotUseIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--port", "abc"}, "--port takes a number from 0 to 65535, not \"abc\""},
      {{"--port", "70000"}, "--port takes a number from 0 to 65535, not \"70000\""},
      {{"--port", "80x"}, "not \"80x\""},
      {{"--port", ""}, "not \"\""},
      {{"--threads", "0"}, "--threads takes a number from 1"},
      {{"--rate", "-1"}, "--rate takes a number from 0"},
      {{"--burst", "nan"}, "--burst takes a number from 0 to 1e+09, not \"nan\""},
      {{"--max-body", "10"}, "--max-body takes a number from 64"},
      {{"--data"}, "--data needs a value"},
      {{"--listen", "127.0.0.1", "--gioca"}, "unknown option --gioca"},
  };
  for (auto& c : refused) {
    ServerProgram p(c.args);
    EXPECT_EQ(p.wait(), 2) << c.says;
    std::string err = p.errors();
    EXPECT_EQ(err.rfind("centocubi-server: ", 0), 0u) << err;  // the first line names the mistake
    EXPECT_NE(err.substr(0, err.find('\n')).find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("usage: centocubi-server"), std::string::npos) << err;
    EXPECT_EQ(p.port(), 0) << c.says;
  }
  ServerProgram help({"--help"});
  EXPECT_EQ(help.wait(), 0);
  EXPECT_NE(help.output().find("usage: centocubi-server"), std::string::npos);
}

TEST(ServerProgram, KeepsItsRecordsInTheDataFolderAcrossAStopAndAKill) {
  TempDir data;
  std::vector<std::string> args{"--data", data.path().string(), "--listen", "127.0.0.1", "--port", "0"};
  Json anna;
  std::string uid, session;
  {
    ServerProgram server(args);
    ASSERT_GT(server.port(), 0) << server.output() << server.errors();
    EXPECT_NE(server.output().find("(SQLite)"), std::string::npos);
    ApiClient api(server.port());
    anna = api.newDevice("Anna");
    uid = anna["user"]["uid"];
    session = anna["session"];
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(
        api.post("/v1/set", Json{{"path", uid}, {"value", {{"nome", "Anna"}, {"punteggio", 0}, {"cubi", 0}}}}, session)
            .status,
        200);
    EXPECT_EQ(api.post("/v1/add", Json{{"path", uid + "/punteggio"}, {"amount", 40}}, session, "fine-1").status, 200);
    EXPECT_EQ(server.stop(SIGTERM), 0);  // a clean stop
  }
  // One file in the folder, kept in WAL mode.
  ASSERT_TRUE(std::filesystem::exists(data.path() / "service.sqlite3"));
  {
    sql::Database db(data.path() / "service.sqlite3", 5000);
    auto mode = db.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.text(0), "wal");
  }
  {
    // Started again on the same folder: the same keys (the session still passes), the same record.
    ServerProgram server(args);
    ASSERT_GT(server.port(), 0) << server.errors();
    ApiClient api(server.port());
    auto added = api.post("/v1/add", Json{{"path", uid + "/punteggio"}, {"amount", 2}}, session, "fine-2");
    ASSERT_EQ(added.status, 200) << added.body.dump();
    EXPECT_EQ(added.body["value"], 42);
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);  // acknowledged, then killed
  }
  ServerProgram server(args);
  ASSERT_GT(server.port(), 0) << server.errors();
  ApiClient api(server.port());
  // The acknowledged add is there, and its key, sent again, does not count twice.
  EXPECT_EQ(api.post("/v1/add", Json{{"path", uid + "/punteggio"}, {"amount", 2}}, session, "fine-2").body["value"],
            42);
  EXPECT_EQ(api.post("/v1/read", Json{{"path", uid}}, session).body["value"],
            (Json{{"nome", "Anna"}, {"punteggio", 42}, {"cubi", 0}}));
  EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST(ServerProgram, TwoProcessesOnOnePostgresServeOneRankingAndKeepItsUrlToThemselves) {
  PostgresDatabase database;
  ASSERT_FALSE(database.url().empty()) << "no test PostgreSQL (scripts/test-postgres)";
  std::map<std::string, std::string> env{{"CENTOCUBI_POSTGRES", database.url()}};
  std::vector<std::string> args{"--listen", "127.0.0.1", "--port", "0", "--access-log"};
  ServerProgram a(args, env), b(args, env);
  ASSERT_GT(a.port(), 0) << a.errors();
  ASSERT_GT(b.port(), 0) << b.errors();
  ASSERT_NE(a.port(), b.port());
  EXPECT_NE(a.output().find("(PostgreSQL)"), std::string::npos);

  // Signed in at one, written at the other; each add retried at the other with its key.
  ApiClient atA(a.port()), atB(b.port());
  std::vector<std::pair<std::string, std::string>> players;  // uid, session
  for (const char* name : {"Anna", "Bruno", "Carla"}) {
    Json p = atA.newDevice(name);
    players.emplace_back(p["user"]["uid"], p["session"]);
    ASSERT_EQ(atB.post("/v1/set", Json{{"path", players.back().first}, {"value", {{"nome", name}, {"punteggio", 0}}}},
                       players.back().second)
                  .status,
              200);
  }
  for (size_t i = 0; i < players.size(); i++)
    for (int k = 0; k < 3; k++) {
      auto& [uid, session] = players[i];
      Json add{{"path", uid + "/punteggio"}, {"amount", int(i + 1) * 10}};
      std::string key = "fine-" + std::to_string(k);
      EXPECT_EQ((k % 2 ? atA : atB).post("/v1/add", add, session, key).status, 200);
      EXPECT_EQ((k % 2 ? atB : atA).post("/v1/add", add, session, key).status, 200);
    }
  Json top{{"by", "punteggio"}, {"n", 100}};
  Json fromA = atA.post("/v1/top", top, players[0].second).body;
  EXPECT_EQ(fromA, atB.post("/v1/top", top, players[0].second).body);
  ASSERT_EQ(fromA["order"].size(), 3u);
  for (size_t i = 0; i < players.size(); i++) {
    EXPECT_EQ(fromA["order"][i], players[i].first);  // ascending: the best comes last
    EXPECT_EQ(fromA["value"][players[i].first]["punteggio"], int(i + 1) * 30);
  }

  EXPECT_EQ(a.stop(SIGTERM), 0);
  EXPECT_EQ(b.stop(SIGTERM), 0);
  // The URL holds the database's password: neither program repeats it, nor a session.
  std::string password = database.url().substr(0, database.url().rfind('@'));
  password = password.substr(password.rfind(':') + 1);
  ASSERT_FALSE(password.empty());
  for (ServerProgram* p : {&a, &b}) {
    std::string said = p->output() + p->errors();
    EXPECT_NE(said.find("POST /v1/add 200"), std::string::npos) << said;
    EXPECT_EQ(said.find(password), std::string::npos) << said;
    for (auto& [uid, session] : players) EXPECT_EQ(said.find(session.substr(session.find('.') + 1)), std::string::npos);
  }
}

}  // namespace
}  // namespace cc::testing
