// The game's command line, as a desktop program's: help on standard output,
// mistakes named on the error stream with exit status 2, and a data folder or
// a display that cannot be used said plainly.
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

// Runs the game with `args` under `env` (assignments for env(1)), no display unless given.
GameRun game(const std::string& args, const std::string& env = "") {
  char dir[] = "/tmp/centocubi-cli-XXXXXX";
  if (!::mkdtemp(dir)) return {};
  const std::string errFile = std::string(dir) + "/err";
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " " + CENTOCUBI + " " + args + " 2>" + errFile;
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

TEST(CommandLine, OptionsExitCodesAndStreams) {
  struct Case {
    std::string args;
    int status;
    std::string out, err;  // a part each must hold ("" : anything; for help, err must be empty)
  };
  const std::string data = " --data-dir /tmp/centocubi-cli-data-" + std::to_string(::getpid());
  for (const Case& c : std::vector<Case>{
           {"--help", 0, "usage: centocubi", ""},
           {"-h", 0, "--seed N", ""},
           {"--seed abc" + data, 2, "", "--seed takes a whole number, not \"abc\""},
           {"--seed -3" + data, 2, "", "--seed takes a whole number"},
           {"--frames 0" + data, 2, "", "--frames takes a whole number above 0"},
           {"--seed", 2, "", "--seed needs a value"},
           {"--frobnicate", 2, "", "unknown option --frobnicate"},
           {"--headless --screenshot x.png" + data, 2, "", "--screenshot needs a window"},
           {"--questions a.gift --questions-journey a.gift" + data, 2, "", "give one"},
           {"--headless --questions domande.docx" + data, 1, "", "domande.docx: not a question file"},
           {"--headless --questions-journey /nessuna/domande.gift" + data, 1, "", "/nessuna/domande.gift"},
           {"--screenshot x.png" + data, 1, "", "--screenshot needs a window, and no window can be opened here"},
           {"--headless --data-dir /etc/passwd/centocubi", 1, "",
            "cannot create the data folder /etc/passwd/centocubi"},
           {"--headless --data-dir /proc/self", 1, "", "cannot write in the data folder /proc/self"},
       }) {
    SCOPED_TRACE(c.args);
    const GameRun r = game(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.status == 0) EXPECT_EQ(r.err, "");
    if (c.status == 2) EXPECT_EQ(r.out, "");  // the usage of a mistake goes with it, on the error stream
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

}  // namespace
