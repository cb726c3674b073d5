// Runs the quizfile tool as an author would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
  int status;
  std::string out;
};

// The tool's standard output; with `withErrors`, its error stream follows in the same text.
ToolRun quizfile(const std::string& args, bool withErrors = false) {
  const std::string command = std::string(QUIZFILE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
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
std::string formatFixture(const char* name) { return std::string(CENTOCUBI_FIXTURES) + "/formats/" + name; }

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/quizfile-test-XXXXXX";
    path = ::mkdtemp(name) ? name : "";
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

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

// What an author sees of the faults that made levels misbehave in the game.
TEST(Quizfile, CheckNamesRepeatedTextsAndCharactersXmlCannotHold) {
  TempFolder dir;
  const std::string repeated = dir.path + "/ripetute.xml";
  std::ofstream(repeated)
      << "<d>\n<record><Question>Uguale</Question><Answers><Answer correct=\"true\">a</Answer>"
         "</Answers></record>\n<record><Question>Uguale</Question><Answers><Answer correct=\"true\">"
         "a</Answer></Answers></record>\n</d>\n";
  const ToolRun warned = quizfile("check" + assets() + repeated);
  EXPECT_EQ(warned.status, 0);
  EXPECT_NE(warned.out.find(repeated + ":3:1: warning: the question text repeats the one at line 2"), std::string::npos)
      << warned.out;

  const std::string cut = dir.path + "/nul.xml";
  std::ofstream(cut) << "<d>\n<record><Question>Quanto fa&#0; 2+2?</Question></record>\n</d>\n";
  const ToolRun refused = quizfile("check" + assets() + cut);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find(cut + ":2:28: error: the reference &#0; names a character"), std::string::npos)
      << refused.out;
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

TEST(Quizfile, ImportsWritesPicturesBesideTheOutputAndExportsBack) {
  TempFolder dir;
  const std::string out = dir.path + "/domande.xml";
  const ToolRun r = quizfile("import " + formatFixture("moodle_embedded_picture.xml") + " -o " + out);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("imported 2 questions, skipped 0"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path + "/Images/quadrato_verde.png"));
  // The game's reader finds the pictures where the import put them: no unknown resource.
  const ToolRun check = quizfile("check --assets " + dir.path + " " + out, true);
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, out + ": 2 questions\n");

  // Out to GIFT and back in gives the very same question file.
  const std::string gift = dir.path + "/domande.gift", again = dir.path + "/di_nuovo.xml";
  EXPECT_EQ(quizfile("export " + out + " --assets " + dir.path + " --to gift -o " + gift).status, 0);
  EXPECT_EQ(quizfile("import " + gift + " -o " + again).status, 0);
  const std::string first = fileText(out), second = fileText(again);
  // GIFT holds no pictures: the texts and answers come back, the picture lines do not.
  EXPECT_NE(first.find("<Image>"), std::string::npos);
  std::string withoutPictures;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);)
    if (line.find("<Image>") == std::string::npos) withoutPictures += line + "\n";
  EXPECT_EQ(second, withoutPictures);
}

TEST(Quizfile, ImportFaultsNameFileAndLineAndNothingImportedFails) {
  TempFolder dir;
  const std::string aiken = formatFixture("aiken_malformed.txt");
  const ToolRun some = quizfile("import " + aiken + " -o " + dir.path + "/a.xml", true);
  EXPECT_EQ(some.status, 0);
  EXPECT_NE(some.out.find(aiken + ":8:9: error: ANSWER must be"), std::string::npos) << some.out;
  EXPECT_NE(some.out.find("imported 1 question, skipped 3"), std::string::npos) << some.out;

  const std::string broken = formatFixture("moodle_malformed.xml");
  const ToolRun none = quizfile("import " + broken + " -o " + dir.path + "/b.xml", true);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find(broken + ":4:"), std::string::npos) << none.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/b.xml"));
}

// Two files whose pictures share a name, imported into one folder: each question file keeps its own picture.
TEST(Quizfile, TwoImportsIntoOneFolderKeepEachOnesPictures) {
  TempFolder dir;
  const std::string first = dir.path + "/verdi.xml", second = dir.path + "/rossi.xml";
  ASSERT_EQ(quizfile("import " + formatFixture("moodle_embedded_picture.xml") + " -o " + first).status, 0);
  const std::string greenBytes = fileText(dir.path + "/Images/quadrato_verde.png");
  ASSERT_EQ(quizfile("import " + formatFixture("moodle_same_picture_name_other_bytes.xml") + " -o " + second).status,
            0);
  EXPECT_EQ(fileText(dir.path + "/Images/quadrato_verde.png"), greenBytes);
  EXPECT_NE(fileText(dir.path + "/Images/quadrato_verde-2.png"), greenBytes);
  EXPECT_NE(fileText(second).find("<Image>quadrato_verde-2.png</Image>"), std::string::npos) << fileText(second);
  EXPECT_NE(fileText(first).find("<Image>quadrato_verde.png</Image>"), std::string::npos);
  // The same file again brings no third copy: the same bytes keep their name.
  ASSERT_EQ(quizfile("import " + formatFixture("moodle_embedded_picture.xml") + " -o " + first).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Images/quadrato_verde-3.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Images/evil-2.png"));

  ASSERT_EQ(quizfile("import " + formatFixture("moodle_picture_named_htaccess.xml") + " -o " + first).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Images/.htaccess"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path + "/Images/htaccess"));
}

TEST(Quizfile, AFileNamedAsAikenThatLooksLikeGiftSaysHowToReadIt) {
  TempFolder dir;
  const std::string file = formatFixture("gift_named_as_aiken.txt");
  const ToolRun aiken = quizfile("import " + file + " -o " + dir.path + "/a.xml", true);
  EXPECT_EQ(aiken.status, 1);
  EXPECT_NE(aiken.out.find(file + ": error: this file reads badly as Aiken but looks like GIFT: use --from gift"),
            std::string::npos)
      << aiken.out;
  const ToolRun gift = quizfile("import " + file + " --from gift -o " + dir.path + "/g.xml", true);
  EXPECT_EQ(gift.status, 0);
  EXPECT_NE(gift.out.find("imported 2 questions, skipped 0"), std::string::npos) << gift.out;
  EXPECT_EQ(gift.out.find("use --from"), std::string::npos) << gift.out;
  // The platform's own name for a GIFT file needs no --from.
  EXPECT_EQ(quizfile("import " + formatFixture("gift_platform_named.gift.txt") + " -o " + dir.path + "/p.xml").status,
            0);
}

TEST(Quizfile, UsageAndOptions) {
  struct Case {
    std::string args;
    int status;
    std::string out;  // a part of the standard output
  };
  const std::string gift = formatFixture("gift_true_false.gift");
  for (const Case& c : std::vector<Case>{
           {"--help", 0, "usage: quizfile check"},
           {"-h", 0, "quizfile import FILE -o OUT.xml"},
           {"import " + gift, 2, ""},  // no -o
           {"import " + gift + " -o /tmp/x.xml --from word", 2, ""},
           {"import " + gift + " -o /tmp/x.xml --bonus tanti", 2, ""},
           {"export " + quizFixture("full.xml") + " --to moodle -o /tmp/x", 2, ""},
           {"import domande.docx -o /tmp/x.xml", 2, ""},  // no format from the extension
           {"check --frobnicate " + quizFixture("full.xml"), 2, ""},
       }) {
    const ToolRun r = quizfile(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
  }
}

}  // namespace
