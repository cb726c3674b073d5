// The command lines of the game, of quizfile and of centocubi-server, as a
// desktop program's: help and the version on standard output, mistakes named
// on the error stream with exit status 2, and a data folder, a display or
// assets that cannot be used said plainly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct GameRun {
  int status = -1;
  std::string out, err;
};

// Runs `program` with `args` under `env` (assignments for env(1)), no display unless given.
GameRun run(const std::string& program, const std::string& args, const std::string& env = "") {
  char dir[] = "/tmp/centocubi-cli-XXXXXX";
  if (!::mkdtemp(dir)) return {};
  const std::string errFile = std::string(dir) + "/err";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u CENTOCUBI_POSTGRES " + env +
                              " " + program + " " + args + " 2>" + errFile + " </dev/null";
  GameRun r;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  std::filesystem::remove_all(dir);
  return r;
}

GameRun game(const std::string& args, const std::string& env = "") { return run(CENTOCUBI, args, env); }

TEST(CommandLine, OptionsExitCodesAndStreams) {
  struct Case {
    const char* program;
    std::string args;
    int status;
    std::string out, err;  // a part each must hold ("" : anything; for help, err must be empty)
  };
  const char *game = CENTOCUBI, *quizfile = QUIZFILE, *server = CENTOCUBI_SERVER;
  const std::string data = " --data-dir /tmp/centocubi-cli-data-" + std::to_string(::getpid());
  for (const Case& c : std::vector<Case>{
           {game, "--help", 0, "usage: centocubi", ""},
           {game, "-h", 0, "--seed N", ""},
           {game, "--seed abc" + data, 2, "", "--seed takes a whole number, not \"abc\""},
           {game, "--seed -3" + data, 2, "", "--seed takes a whole number"},
           {game, "--frames 0" + data, 2, "", "--frames takes a whole number above 0"},
           {game, "--seed", 2, "", "--seed needs a value"},
           {game, "--frobnicate", 2, "", "unknown option --frobnicate"},
           {game, "--headless --screenshot x.png" + data, 2, "", "--screenshot needs a window"},
           {game, "--questions a.gift --questions-journey a.gift" + data, 2, "", "give one"},
           {game, "--headless --questions domande.docx" + data, 1, "", "domande.docx: not a question file"},
           {game, "--headless --questions-journey /nessuna/domande.gift" + data, 1, "", "/nessuna/domande.gift"},
           {game, "--screenshot x.png" + data, 1, "", "--screenshot needs a window, and no window can be opened here"},
           {game, "--headless --data-dir /etc/passwd/centocubi", 1, "",
            "cannot create the data folder /etc/passwd/centocubi"},
           {game, "--headless --data-dir /proc/self", 1, "", "cannot write in the data folder /proc/self"},
           {game, "--version", 0, "centocubi 1.", ""},
           {game, "--cloud ftp://example.org" + data, 2, "", "--cloud takes an http:// or https:// address"},
           {game, "--cloud example.org" + data, 2, "", "not \"example.org\""},
           {game, "--cloud http://" + data, 2, "", "--cloud takes an http:// or https:// address"},
           {game, "--data-dir ''", 2, "", "--data-dir needs a folder, not an empty text"},
           {quizfile, "--help", 0, "usage: quizfile check", ""},
           {quizfile, "-h", 0, "quizfile COMMAND --help", ""},
           {quizfile, "--version", 0, "quizfile 1.", ""},
           {quizfile, "check --help", 0, "Reads each question file", ""},
           {quizfile, "format -h", 0, "usage: quizfile format", ""},
           {quizfile, "import --help", 0, "--bonus N", ""},
           {quizfile, "export --help", 0, "--to FORMAT", ""},
           {quizfile, "frobnicate x", 2, "", "unknown command frobnicate"},
           {quizfile, "import a.txt -o b.xml --time -5", 2, "", "--time takes a whole number of 0 or more, not -5"},
           {quizfile, "import a.txt -o b.xml --bonus -1", 2, "", "--bonus takes a whole number of 0 or more"},
           {quizfile, "check --assets /nonexistent/assets x.xml", 2, "",
            "--assets /nonexistent/assets: no such folder"},
           {quizfile, "check /nonexistent/quiz.xml", 1, "", "/nonexistent/quiz.xml: cannot be opened"},
           {server, "--help", 0, "usage: centocubi-server", ""},
           {server, "-h", 0, "--postgres URL", ""},
           {server, "--version", 0, "centocubi-server 1.", ""},
           {server, "--data /tmp/x --postgres postgresql://127.0.0.1/x", 2, "",
            "--data and --postgres name two stores"},
           {server, "--port 70000", 2, "", "--port takes a number from 0 to 65535"},
           {server, "--frobnicate", 2, "", "unknown option --frobnicate"},
       }) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const GameRun r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.status == 0) EXPECT_EQ(r.err, "");
    if (c.status != 0) EXPECT_EQ(r.out, "");  // a mistake, and the usage with it, go on the error stream
  }
  std::filesystem::remove_all("/tmp/centocubi-cli-data-" + std::to_string(::getpid()));
}

// A display that is named but not there (an X server that went away): the game
// says so and plays headless, instead of spinning with no window.
TEST(CommandLine, AnUnreachableDisplayFallsBackToTheHeadlessLevelAndSaysSo) {
  char dir[] = "/tmp/centocubi-cli-display-XXXXXX";
  ASSERT_TRUE(::mkdtemp(dir));
  const GameRun r = game(std::string("--data-dir ") + dir + " --seed 3", "DISPLAY=:97");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the display :97 cannot be reached"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("playing headless"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Domanda:"), std::string::npos) << r.out;
}

// A copy of the game carried out of its build tree, with no install tree
// around it, has no questions to play: it says so and fails, rather than
// open an empty game.
TEST(CommandLine, ACopyOfTheGameAwayFromItsAssetsSaysSoAndFails) {
  char dir[] = "/tmp/centocubi-cli-copy-XXXXXX";
  ASSERT_TRUE(::mkdtemp(dir));
  const std::filesystem::path copy = std::filesystem::path(dir) / "bin" / "centocubi";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(CENTOCUBI, copy);
  const GameRun r = run(copy.string(), std::string("--headless --data-dir ") + dir + "/data");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the game's assets are not here"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
