// Runs the quizfile tool as an author would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
  int status;
  std::string out;
};

ToolRun quizfile(const std::string& args) {
  const std::string command = std::string(QUIZFILE) + " " + args + " 2>/dev/null";
  ToolRun r{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  const int raw = ::pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string assets() { return std::string(" --assets ") + CENTOCUBI_FIXTURES + "/assets "; }
std::string quizFixture(const char* name) { return std::string(QUIZ_FIXTURES) + "/" + name; }

TEST(Quizfile, CheckPrintsCountsAndWhereEachFaultIs) {
  const ToolRun r = quizfile("check" + assets() + quizFixture("full.xml") + " " + quizFixture("crlf_bad_bonus.xml"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("full.xml: 2 questions\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("crlf_bad_bonus.xml:4:5: error: Bonus is not a whole number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("crlf_bad_bonus.xml: refused"), std::string::npos) << r.out;

  const ToolRun good = quizfile("check" + assets() + quizFixture("full.xml"));
  EXPECT_EQ(good.status, 0);  // warnings only: the game can use the file
  EXPECT_EQ(good.out, quizFixture("full.xml") + ": 2 questions\n" + quizFixture("full.xml") +
                          ":25:5: warning: the bonus -200 is outside 0 to 10000 points\n" + quizFixture("full.xml") +
                          ":26:5: warning: the time 0 is outside 1 to 600 seconds\n");

  EXPECT_EQ(quizfile("check" + assets() + quizFixture("no_such_file.xml")).status, 1);
  EXPECT_EQ(quizfile("check").status, 2);
}

TEST(Quizfile, FormatPrintsWhatTheGameWrites) {
  // full.xml is already in the game's own layout, so formatting gives it back unchanged.
  std::ifstream in(quizFixture("full.xml"), std::ios::binary);
  std::stringstream original;
  original << in.rdbuf();
  const ToolRun r = quizfile("format" + assets() + quizFixture("full.xml"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, original.str());

  const ToolRun broken = quizfile("format" + assets() + quizFixture("truncated.xml"));
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
}

}  // namespace
