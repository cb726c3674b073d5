#include <gtest/gtest.h>

#include <random>
#include <set>

#include "quiz/question_file.h"
#include "quiz/question_file_internal.h"
#include "quiz/xml_characters.h"
#include "tests/quiz/fixture.h"

namespace cc {
namespace {

// Resources that exist: pictures gatto, cane, colosseo; sounds abbaio, applauso, campane, miao, gatto.
QuestionFileSettings withResources() {
  QuestionFileSettings s;
  static const std::set<std::string> known = {"Images/gatto",    "Images/cane",    "Images/colosseo", "Sounds/abbaio",
                                              "Sounds/applauso", "Sounds/campane", "Sounds/miao",     "Sounds/gatto"};
  s.resources.picture = [](const std::string& path) -> Picture {
    if (!known.count(path)) return nullptr;
    auto p = std::make_shared<PictureData>();
    p->name = path.substr(path.find('/') + 1);
    return p;
  };
  s.resources.sound = [](const std::string& path) -> SoundClip {
    if (!known.count(path)) return nullptr;
    auto c = std::make_shared<SoundClipData>();
    c->name = path.substr(path.find('/') + 1);
    return c;
  };
  return s;
}

QuestionFileResult read(const std::string& text, QuestionFileReadOptions options = {}) {
  return readQuestionFile(text, nullptr, false, withResources(), options);
}

const Question& at(const QuestionFileResult& r, size_t i) { return *r.questions->at(i); }

TEST(QuestionFileRead, FillsEveryFieldByTheAddressRule) {
  auto r = read(fixture("full.xml"));
  ASSERT_TRUE(r) << r.message();
  ASSERT_EQ(r.questions->size(), 2u);
  const Question& q = at(r, 0);
  EXPECT_EQ(q.question, "Quanto fa 3 < 4 & \"vero\"?");
  ASSERT_TRUE(q.image);
  EXPECT_EQ(q.image->name, "gatto");
  EXPECT_EQ(q.imageURL, "");
  EXPECT_FALSE(q.sound);
  EXPECT_EQ(q.soundURL, "https://example.test/miao.ogg");
  ASSERT_EQ(q.answers.size(), 2u);
  EXPECT_EQ(q.answers[0].answer, "Sì");
  EXPECT_TRUE(q.answers[0].isCorrect);
  EXPECT_EQ(q.answers[0].imageURL, "https://example.test/si.png");
  EXPECT_EQ(q.answers[1].answer, "No > forse");
  EXPECT_FALSE(q.answers[1].isCorrect);
  ASSERT_TRUE(q.answers[1].image && q.answers[1].sound);
  EXPECT_EQ(q.followup, "Perché è così.");
  EXPECT_EQ(q.followupImageURL, "https://example.test/f.png");
  ASSERT_TRUE(q.followupSound);
  EXPECT_EQ(q.bonus, 100.0f);
  EXPECT_EQ(q.time, 10.0f);
  const Question& q2 = at(r, 1);
  EXPECT_EQ(q2.imageURL, "https://example.test/roma.jpg");
  ASSERT_TRUE(q2.sound);
  EXPECT_EQ(q2.answers[0].soundURL, "https://example.test/r.ogg");
  EXPECT_TRUE(q2.answers[1].isCorrect);
  EXPECT_EQ(q2.bonus, -200.0f);
}

TEST(QuestionFileRead, StructureRules) {
  // A comment inside Answers takes position 0; its entry stays empty.
  auto c = read(fixture("comment_in_answers.xml"));
  ASSERT_TRUE(c) << c.message();
  ASSERT_EQ(at(c, 0).answers.size(), 3u);
  EXPECT_EQ(at(c, 0).answers[0].answer, "");
  EXPECT_FALSE(at(c, 0).answers[0].isCorrect);
  EXPECT_EQ(at(c, 0).answers[1].answer, "A");
  EXPECT_TRUE(at(c, 0).answers[1].isCorrect);
  EXPECT_EQ(at(c, 0).answers[2].answer, "B");

  // Stray text counts as a child node too, and texts gather across mixed content.
  auto t = read(
      "<d><record><Question>a<b>b</b><!--x-->c<![CDATA[<d>]]></Question>"
      "<Answers>stray<Answer>x</Answer>more<Answer>y</Answer></Answers></record></d>");
  ASSERT_TRUE(t) << t.message();
  EXPECT_EQ(at(t, 0).question, "abc<d>");
  ASSERT_EQ(at(t, 0).answers.size(), 4u);
  EXPECT_EQ(at(t, 0).answers[1].answer, "x");
  EXPECT_EQ(at(t, 0).answers[3].answer, "y");

  // Records at any depth in document order; later elements overwrite earlier ones.
  auto n = read(fixture("nested_records.xml"));
  ASSERT_TRUE(n) << n.message();
  ASSERT_EQ(n.questions->size(), 3u);
  EXPECT_EQ(at(n, 0).question, "first");
  EXPECT_EQ(at(n, 1).question, "second");
  const Question& third = at(n, 2);
  EXPECT_EQ(third.question, "third");
  EXPECT_EQ(third.bonus, 7.0f);
  ASSERT_EQ(third.answers.size(), 3u);
  EXPECT_EQ(third.answers[0].answer, "kept");
  EXPECT_EQ(third.answers[1].answer, "");  // <Note> has no "Answer" in its name
  EXPECT_EQ(third.answers[2].answer, "kept too");
  EXPECT_TRUE(third.answers[2].isCorrect);

  // "http" anywhere makes a web address; a sound attribute alone gives the sound.
  auto h = read(fixture("http_in_name.xml"));
  ASSERT_TRUE(h) << h.message();
  EXPECT_EQ(at(h, 0).imageURL, "myhttpcat");
  EXPECT_FALSE(at(h, 0).image);
  EXPECT_TRUE(at(h, 0).sound);
  EXPECT_TRUE(at(h, 0).answers[0].sound);
  EXPECT_FALSE(at(h, 0).answers[0].image);
  EXPECT_TRUE(at(h, 0).answers[0].isCorrect);
  EXPECT_EQ(at(h, 0).followupSoundURL, "xhttpx");

  // Signs, white space and letter case around numbers and flags.
  auto l = read(fixture("lenient_values.xml"));
  ASSERT_TRUE(l) << l.message();
  EXPECT_EQ(at(l, 0).bonus, 7.0f);
  EXPECT_EQ(at(l, 0).time, -2147483648.0f);
  EXPECT_TRUE(at(l, 0).answers[0].isCorrect);
  EXPECT_FALSE(at(l, 0).answers[1].isCorrect);
}

TEST(QuestionFileRead, DoctypeEntitiesAreNeverExpanded) {
  auto r = read(fixture("doctype_entities.xml"));
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(at(r, 0).question, "&lol3;&ext;");
}

struct Malformed {
  const char* file;
  QuestionFileStatus status;
  int line, column;
  const char* mentions;
};

class QuestionFileMalformed : public ::testing::TestWithParam<Malformed> {};

// Every refused file leaves both lists exactly as they were, and says where.
TEST_P(QuestionFileMalformed, IsRefusedWithItsPositionAndChangesNothing) {
  const Malformed& m = GetParam();
  QuestionList questions = makeQuestionList();
  questions->push_back(std::make_shared<Question>());
  questions->front()->question = "before";
  const QuestionList before = questions;
  QuestionList temp;
  auto r = LoadXml(questions, temp, fixture(m.file), true, withResources(), {.answerSlots = 4});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.status, m.status);
  EXPECT_EQ(r.line, m.line);
  EXPECT_EQ(r.column, m.column);
  EXPECT_NE(r.description.find(m.mentions), std::string::npos) << r.description;
  EXPECT_EQ(questions, before);
  ASSERT_EQ(questions->size(), 1u);
  EXPECT_EQ(questions->front()->question, "before");
  EXPECT_EQ(temp, nullptr);
  EXPECT_EQ(r.questions, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionFileMalformed,
    ::testing::Values(Malformed{"truncated.xml", QuestionFileStatus::NotWellFormed, 3, 47, "not well-formed"},
                      Malformed{"crlf_bad_bonus.xml", QuestionFileStatus::BadNumber, 4, 5, "\"2.5\""},
                      Malformed{"empty_time.xml", QuestionFileStatus::BadNumber, 2, 33, "Time"},
                      Malformed{"bonus_overflow.xml", QuestionFileStatus::BadNumber, 2, 33, "2147483648"},
                      Malformed{"correct_yes.xml", QuestionFileStatus::BadCorrect, 3, 14, "\"yes\""}),
    [](const auto& param) {
      std::string n = param.param.file;
      return n.substr(0, n.find('.'));
    });

TEST(QuestionFileRead, RefusesOversizedAndDeepFilesBeforeWalking) {
  QuestionFileSettings small;
  small.maxBytes = 64;
  auto big = readQuestionFile(fixture("full.xml"), nullptr, false, small);
  EXPECT_EQ(big.status, QuestionFileStatus::TooLarge);
  EXPECT_NE(big.message().find("64"), std::string::npos);

  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  deep += "<record/>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  auto d = read(deep);
  EXPECT_EQ(d.status, QuestionFileStatus::TooDeep);
  EXPECT_EQ(d.line, 1);
  EXPECT_EQ(d.column, 64 * 3 + 1);

  std::string ok = "<a>";
  for (int i = 0; i < 62; ++i) ok += "<b>";
  ok += "<record/>";
  for (int i = 0; i < 62; ++i) ok += "</b>";
  ok += "</a>";
  auto fits = read(ok);
  ASSERT_TRUE(fits) << fits.message();
  EXPECT_EQ(fits.questions->size(), 1u);
}

TEST(QuestionFileRead, AppendKeepsTheSameRecordsFirst) {
  QuestionList questions = makeQuestionList();
  for (int i = 0; i < 3; ++i) questions->push_back(std::make_shared<Question>());
  const QuestionArray old = *questions;
  const QuestionList oldList = questions;
  QuestionList temp;
  ASSERT_TRUE(LoadXml(questions, temp, fixture("full.xml"), true, withResources()));
  ASSERT_EQ(questions->size(), 5u);
  EXPECT_EQ(questions, temp);
  EXPECT_NE(questions, oldList);  // a fresh array; other holders keep theirs
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*questions)[i], old[i]);
  EXPECT_EQ((*questions)[3]->question.substr(0, 5), "Quant");

  ASSERT_TRUE(LoadXml(questions, temp, fixture("full.xml"), false, withResources()));
  EXPECT_EQ(questions->size(), 2u);
}

// The texts read share the file's characters; a text set afterwards, or the
// list freed, leaves every other text as it was.
TEST(QuestionFileRead, TextsKeepTheirCharactersWhateverHappensToTheOthers) {
  const std::string file =
      "<d><record><Question>Prima</Question><Answers><Answer correct=\"true\" image=\"http://a.test/x.png\">"
      "S&#236;</Answer></Answers><Followup>Dopo</Followup></record>"
      "<record><Question>Seconda</Question><Answers><Answer>No</Answer></Answers></record></d>";
  std::string text = file;
  RecordText question, answer, address;
  {
    auto r = readQuestionFile(text, nullptr, false, withResources());
    ASSERT_TRUE(r);
    text.assign(text.size(), 'x');  // the caller's text is not what the records point into
    Question& first = *r.questions->at(0);
    const Question copy = first;  // a copy shares the characters
    first.question = "Cambiata";
    first.followup += " la risposta";
    EXPECT_EQ(copy.question, "Prima");
    EXPECT_EQ(copy.followup, "Dopo");
    EXPECT_EQ(first.followup, "Dopo la risposta");
    EXPECT_EQ(at(r, 1).question, "Seconda");
    question = at(r, 1).question;
    answer = first.answers.at(0).answer;
    address = first.answers.at(0).imageURL;
    EXPECT_STREQ(answer.c_str(), "S\xC3\xAC");  // every text ends in a zero
  }                                             // the list and the copy are gone; the texts taken from them stay
  EXPECT_EQ(question, "Seconda");
  EXPECT_EQ(answer, "S\xC3\xAC");
  EXPECT_EQ(address, "http://a.test/x.png");
  RecordText moved = std::move(question);
  EXPECT_EQ(moved, "Seconda");
  EXPECT_TRUE(question.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
}

TEST(QuestionFileRead, AnswersBeyondTheSlots) {
  struct Case {
    const char* xml;
    int slots, largest;
  } cases[] = {
      {"six_answers.xml", 4, 5},
      {"six_answers.xml", 6, -1},
      {"six_answers.xml", -1, -1},
      {"<d><record><Answers><Answer>a</Answer></Answers></record></d>", 0, 0},
  };
  for (const Case& c : cases) {
    std::string text = c.xml[0] == '<' ? std::string(c.xml) : fixture(c.xml);
    auto r = read(text, {.answerSlots = c.slots});
    ASSERT_TRUE(r);
    EXPECT_EQ(r.largestOverflow, c.largest) << c.xml << " slots " << c.slots;
  }
  EXPECT_EQ(answerSlotsWarning(5),
            "Some of the questions in the Xml file have more answers than the maximum number of Answer Objects you "
            "have in the game. Increase the number of Answer Objects to 6 to accomodate the extra answers. Read more "
            "about it in the documentation file.");
}

TEST(QuestionFileRead, CollectsEveryAuthoringProblem) {
  auto r = read(fixture("authoring_problems.xml"), {.answerSlots = 4, .collectProblems = true});
  EXPECT_EQ(r.status, QuestionFileStatus::BadNumber);
  EXPECT_EQ(r.questions, nullptr);
  std::vector<std::string> seen;
  for (auto& p : r.problems)
    seen.push_back(std::to_string(p.line) + ":" + std::to_string(p.column) + (p.error ? " E " : " W ") + p.description);
  const std::vector<std::string> expected = {
      "4:5 W no picture \"Images/missing\" among the resources",
      "6:5 E Bonus is not a whole number of 32 bits: \"lots\"",
      "2:3 W the question has no right answer",
      "10:14 E correct is neither true nor false: \"maybe\"",
      "10:102 W answer at position 5 has no answer slot (the game has 4)",
  };
  EXPECT_EQ(seen, expected);
}

// The parser takes any byte, and reads "&#0;" as the end of the text: such a
// file would read short and be written back as XML that other readers refuse.
TEST(QuestionFileRead, RefusesTextsThatAreNotUtf8OrThatXmlCannotHold) {
  struct Case {
    std::string xml;
    int line, column;
    const char* mentions;
  } refused[] = {
      {"<d><record><Question>a&#0;b</Question></record></d>", 1, 23, "&#0;"},
      {"<d>\n<record><Question>&#x0;</Question></record></d>", 2, 19, "&#x0;"},
      {"<d><record><Answers><Answer correct=\"true\">&#xFFFF;</Answer></Answers></record></d>", 1, 44, "&#xFFFF;"},
      {"<d><record><Question>&#1114112;</Question></record></d>", 1, 22, "&#1114112;"},
      // Past 32 bits: 2^32 + 65 must not wrap round to an "A".
      {"<d><record><Question>&#4294967361;</Question></record></d>", 1, 22, "&#4294967361;"},
      {"<d><record><Question>&#x100000041;</Question></record></d>", 1, 22, "&#x100000041;"},
      {"<d><record><Question>caf\xE9</Question></record></d>", 1, 25, "not UTF-8 (byte 0xE9)"},
      {"<d><record><Question>\xC3\xA8 \xC0\xAF</Question></record></d>", 1, 24, "not UTF-8"},
      {"<d><record><Question>\xED\xA0\x80</Question></record></d>", 1, 22, "not UTF-8"},  // a surrogate
      {"<d><record><Question>a\x01</Question></record></d>", 1, 23, "U+0001"},
      {"<d><record><Question>\xEF\xBF\xBE</Question></record></d>", 1, 22, "U+FFFE"},
      {"<d><record><Image>http://x/\x1b.png</Image></record></d>", 1, 28, "U+001B"},
      // "<![CDATA[" and "<!--" inside an attribute value start nothing: the reference after them counts.
      {"<d><record><Followup sound=\"<![CDATA[ &#11; ]]>\">x</Followup></record></d>", 1, 39, "&#11;"},
      {"<d><record><Answers><Answer image='a<!--'>&#20;</Answer></Answers><!-- --></record></d>", 1, 43, "&#20;"},
  };
  for (const Case& c : refused) {
    auto r = read(c.xml);
    EXPECT_EQ(r.status, QuestionFileStatus::BadCharacter) << c.xml;
    EXPECT_EQ(r.line, c.line) << c.xml;
    EXPECT_EQ(r.column, c.column) << c.xml;
    EXPECT_NE(r.description.find(c.mentions), std::string::npos) << r.description;
    EXPECT_EQ(r.questions, nullptr);
  }

  // Found wherever it falls among the bytes the check looks at together, a
  // reference's two first bytes apart too; a comment's reference is text wherever it falls.
  for (const char* bad : {"\x01", "\x7F\x01", "\xFF", "&#0;"})
    for (int run = 0; run < 40; ++run) {
      auto r = read("<d><record><Question>" + std::string(size_t(run), 'a') + bad + "</Question></record></d>");
      EXPECT_EQ(r.status, QuestionFileStatus::BadCharacter) << run;
      EXPECT_EQ(r.column, 22 + run + (bad[0] == '\x7F' ? 1 : 0)) << run;
    }
  for (int run = 0; run < 40; ++run) {
    const std::string a(size_t(run), 'a');
    auto r = read("<d><record><Question>" + a + "<!--&#0;-->" + a + "</Question></record></d>");
    EXPECT_TRUE(r) << run << ": " << r.message();
  }

  // Text in comments, CDATA and declarations is not a reference; real characters read.
  auto ok = read(
      "<?xml version=\"1.0\"?><!-- &#0; --><d><record><Question><![CDATA[&#0;]]> &#9;&#x1F600;"
      "\xC3\xA8\xF0\x9F\x98\x80</Question></record></d>");
  ASSERT_TRUE(ok) << ok.message();
  EXPECT_EQ(at(ok, 0).question, "&#0; \t\xF0\x9F\x98\x80\xC3\xA8\xF0\x9F\x98\x80");
  // A file in another encoding is converted by the parser, not judged as UTF-8.
  auto latin =
      read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d><record><Question>caf\xE9</Question></record></d>");
  ASSERT_TRUE(latin) << latin.message();
  EXPECT_EQ(at(latin, 0).question, "caf\xC3\xA9");
}

// The check passes plain runs of bytes many at a time and looks at the rest one
// by one: a short text, which it reads byte by byte, gets the same verdict
// with plain text around it, wherever that puts its bytes in a block.
TEST(QuestionFileRead, TheCharacterCheckSeesTheSameWhereverTheTextFalls) {
  const std::string alphabet[] = {"a",    "<",    "!",    "?",    "&",    "#",    "x",   "0",  "1",
                                  "F",    ";",    "-",    ">",    "[",    "]",    "\t",  "\n", "\x01",
                                  "\x7F", "\x80", "\xC3", "\xA8", "\xEF", "\xBF", "\xBE"};
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1), length(1, 16);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (size_t k = length(random); k > 0; --k) text += alphabet[pick(random)];
    const auto alone = findUnfitCharacter(text);
    for (size_t before = 0; before < 20; ++before) {
      const auto padded = findUnfitCharacter(std::string(before, 'a') + text + std::string(20, 'a'));
      ASSERT_EQ(padded.has_value(), alone.has_value()) << before << " before \"" << text << "\"";
      if (alone) {
        EXPECT_EQ(padded->offset, alone->offset + before) << text;
        EXPECT_EQ(padded->description, alone->description) << text;
      }
    }
  }
}

TEST(QuestionFileRead, WarnsAboutTextsNumbersAndAddressesTheGameCannotUseWell) {
  const std::string xml =
      "<d>\n"
      "<record><Question>Uguale</Question><Answers><Answer correct=\"true\">a</Answer></Answers></record>\n"
      "<record><Question>Uguale</Question><Answers><Answer correct=\"true\">a</Answer></Answers></record>\n"
      "<record><Question> </Question><Answers><Answer correct=\"true\">a</Answer></Answers></record>\n"
      "<record><Question>Tanto</Question><Answers><Answer correct=\"true\">a</Answer></Answers>"
      "<Bonus>2147483647</Bonus><Time>0</Time></record>\n"
      "<record><Question>Poco</Question><Answers><Answer correct=\"true\">a</Answer></Answers>"
      "<Bonus>-5</Bonus><Time>601</Time><Sound>/usr/lib/http/../../etc/passwd</Sound></record>\n"
      "<record><Question>Bene</Question><Answers><Answer correct=\"true\" image=\"https://a/b.png\">a</Answer>"
      "</Answers><Bonus>10000</Bonus><Time>600</Time><Image>file:///http.png</Image></record>\n"
      "</d>\n";
  auto r = read(xml, {.collectProblems = true});
  ASSERT_TRUE(r) << r.message();  // all warnings: the list still reads
  std::vector<std::string> seen;
  for (auto& p : r.problems) {
    EXPECT_FALSE(p.error) << p.description;
    seen.push_back(std::to_string(p.line) + ":" + std::to_string(p.column) + " " + p.description);
  }
  const std::vector<std::string> expected = {
      "3:1 the question text repeats the one at line 2",
      "4:1 the question has no text",
      "5:87 the bonus 2147483647 is outside 0 to 10000 points",
      "5:112 the time 0 is outside 1 to 600 seconds",
      "6:119 \"/usr/lib/http/../../etc/passwd\" is not an http or https address; the game leaves it out",
      "6:86 the bonus -5 is outside 0 to 10000 points",
      "6:103 the time 601 is outside 1 to 600 seconds",
      "7:146 \"file:///http.png\" is not an http or https address; the game leaves it out",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(at(r, 4).soundURL, "/usr/lib/http/../../etc/passwd");  // kept: the game refuses it when fetching
}

// Positions on a very long line come from an index, and are still exact.
TEST(QuestionFileRead, PositionsFarAlongALongLineAreExact) {
  std::string xml = "<d><record><Question>";
  for (int i = 0; i < 3000; ++i) xml += "\xC3\xA8";  // 3000 characters, 6000 bytes
  xml += "</Question><Answers>";
  for (int i = 0; i < 2000; ++i) xml += "<Answer>x</Answer>";
  xml += "<Answer correct=\"forse\">x</Answer></Answers></record></d>";
  auto r = read(xml, {.collectProblems = true});
  ASSERT_FALSE(r.problems.empty());
  EXPECT_EQ(r.line, 1);
  EXPECT_EQ(r.column, 21 + 3000 + 20 + 2000 * 18 + 1);
}

Answer answer(std::string text, bool correct = false) {
  Answer a;
  a.answer = std::move(text);
  a.isCorrect = correct;
  return a;
}

std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) (s += l) += '\n';
  return s;
}

TEST(QuestionFileWrite, ExactLines) {
  auto q = std::make_shared<Question>();
  q->question = "Q";
  q->bonus = 100;
  q->time = 10;
  q->answers = {answer("A", true), answer("B")};
  auto m = std::make_shared<Question>();
  m->question = "a<b & \"c\"";
  m->imageURL = "http://x/i.png";
  auto clip = std::make_shared<SoundClipData>();
  clip->name = "ding";
  m->sound = clip;
  m->followupSound = clip;
  m->followupImageURL = "http://x/?a=1&b=\"2\"";
  m->bonus = 2.5f;
  m->time = -3;
  m->answers = {answer(" ")};
  m->answers[0].imageURL = "http://x/a.png";
  m->answers[0].sound = clip;
  EXPECT_EQ(SaveXml(QuestionArray{q, m}),
            lines({
                R"(<?xml version="1.0" encoding="UTF-8"?>)",
                R"(<data-set xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)",
                R"(  <record>)",
                R"(    <Question>Q</Question>)",
                R"(    <Answers>)",
                R"(      <Answer1 correct="true">A</Answer1>)",
                R"(      <Answer2 correct="false">B</Answer2>)",
                R"(    </Answers>)",
                R"(    <Followup></Followup>)",
                R"(    <Bonus>100</Bonus>)",
                R"(    <Time>10</Time>)",
                R"(  </record>)",
                R"(  <record>)",
                R"(    <Question>a&lt;b &amp; "c"</Question>)",
                R"(    <Image>http://x/i.png</Image>)",
                R"(    <Sound>ding</Sound>)",
                R"(    <Answers>)",
                R"(      <Answer1 image="http://x/a.png" sound="ding" correct="false">&#32;</Answer1>)",
                R"(    </Answers>)",
                R"(    <Followup image="http://x/?a=1&amp;b=&quot;2&quot;" sound="ding"></Followup>)",
                R"(    <Bonus>2.5</Bonus>)",
                R"(    <Time>-3</Time>)",
                R"(  </record>)",
                R"(</data-set>)",
            }));
  EXPECT_EQ(SaveXml(QuestionList{}),
            lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                   R"(<data-set xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)", R"(</data-set>)"}));
}

void expectSameQuestions(const QuestionArray& a, const QuestionArray& b) {
  ASSERT_EQ(a.size(), b.size());
  auto name = [](const auto& r) { return r ? r->name : std::string("-"); };
  for (size_t i = 0; i < a.size(); ++i) {
    const Question &x = *a[i], &y = *b[i];
    EXPECT_EQ(x.question, y.question);
    EXPECT_EQ(x.imageURL, y.imageURL);
    EXPECT_EQ(name(x.image), name(y.image));
    EXPECT_EQ(x.soundURL, y.soundURL);
    EXPECT_EQ(name(x.sound), name(y.sound));
    EXPECT_EQ(x.followup, y.followup);
    EXPECT_EQ(x.followupImageURL, y.followupImageURL);
    EXPECT_EQ(name(x.followupImage), name(y.followupImage));
    EXPECT_EQ(x.followupSoundURL, y.followupSoundURL);
    EXPECT_EQ(name(x.followupSound), name(y.followupSound));
    EXPECT_EQ(x.bonus, y.bonus);
    EXPECT_EQ(x.time, y.time);
    ASSERT_EQ(x.answers.size(), y.answers.size());
    for (size_t k = 0; k < x.answers.size(); ++k) {
      EXPECT_EQ(x.answers[k].answer, y.answers[k].answer);
      EXPECT_EQ(x.answers[k].isCorrect, y.answers[k].isCorrect);
      EXPECT_EQ(x.answers[k].imageURL, y.answers[k].imageURL);
      EXPECT_EQ(x.answers[k].soundURL, y.answers[k].soundURL);
      EXPECT_EQ(name(x.answers[k].image), name(y.answers[k].image));
      EXPECT_EQ(name(x.answers[k].sound), name(y.answers[k].sound));
    }
  }
}

TEST(QuestionFileRoundTrip, ReadWriteReadGivesTheSameQuestions) {
  for (const char* file : {"full.xml", "nested_records.xml", "lenient_values.xml", "http_in_name.xml"}) {
    SCOPED_TRACE(file);
    auto first = read(fixture(file));
    ASSERT_TRUE(first) << first.message();
    const std::string written = SaveXml(first.questions);
    auto second = read(written);
    ASSERT_TRUE(second) << second.message();
    expectSameQuestions(*first.questions, *second.questions);
    EXPECT_EQ(SaveXml(second.questions), written);
  }
}

TEST(QuestionFileRoundTrip, TextsThatAReaderWouldChange) {
  auto q = std::make_shared<Question>();
  q->question = "riga\r\nnuova\r";
  q->followup = "\t \n";
  q->answers = {answer("]]> <![CDATA[")};
  q->answers[0].imageURL = "http://a\tb\nc\"d'e";
  auto back = read(SaveXml(QuestionArray{q}));
  ASSERT_TRUE(back) << back.message();
  expectSameQuestions(QuestionArray{q}, *back.questions);
}

// The two readers behind readQuestionFile give the same result for every
// file; the plain one reads the usual files, and hands the rest over.
TEST(QuestionFileReaders, ThePlainReaderReadsWhatTheGeneralOneReads) {
  using detail::QuestionFileReader;
  const std::string record =
      "<record><Question>Q</Question><Answers><Answer correct=\"true\">a</Answer></Answers></record>";
  struct Case {
    std::string text;
    bool plain;  // read by the plain reader
  };
  const std::vector<Case> cases = {
      {fixture("full.xml"), true},
      {fixture("three_questions.xml"), true},
      {fixture("http_in_name.xml"), true},
      {fixture("six_answers.xml"), true},
      {fixture("lenient_values.xml"), true},
      {fixture("comment_in_answers.xml"), false},
      {fixture("nested_records.xml"), true},  // records at many depths, none inside another
      {fixture("doctype_entities.xml"), false},
      {fixture("truncated.xml"), false},
      {fixture("crlf_bad_bonus.xml"), false},
      {fixture("empty_time.xml"), false},
      {fixture("correct_yes.xml"), false},
      {"<d>" + record + "</d>", true},
      {"<?xml version=\"1.0\"?>\n<d>\r\n" + record + "\r\n</d>\r\n", true},
      {"<a><b x='1'><c>" + record + "</c></b>testo<e/></a>", true},
      {"<d><record/><record></record></d>", true},
      {"<d><record><Question>  </Question><Followup image='http://a.test/&amp;x' sound=\"miao\" image=\"cane\">"
       "riga\r\ndue\rtre</Followup></record></d>",
       true},
      {"<d><record><Question a=\"&#x9;x&#10;\tz\r\nw\">&lt;&#233;&#x1F600;&gt; &amp; &apos;&quot;</Question>"
       "<Answers>  primo <Answer1 sound='gatto' correct=' TRUE '>x</Answer1>  <Altro k='v'>y</Altro>"
       "<Answer2 image=\"http://b\" correct=\"false\" correct=\"true\"/>fine</Answers>"
       "<Bonus> -12 </Bonus><Time>+7</Time><Image>gatto</Image><Sound>http-no</Sound><Ignota>z</Ignota></record></d>",
       true},
      {"<d><record><Answers><Answer>a</Answer></Answers><Answers/></record></d>", true},
      {"<d><record><Answers><Answer image=\"http://a&#13;b\r\nc\td\re\nf\">x\r\ny\rz</Answer></Answers></record></d>",
       true},
      {"<d><record><Question>a<b>c</b></Question></record></d>", false},                  // an element inside a part
      {"<d><record><Answers><Answer>a</Answer><record/></Answers></record></d>", false},  // a record in a record
      {"<d><record><Question><![CDATA[x]]></Question></record></d>", false},              // CDATA
      {"<d><record><Question>&nbsp;</Question></record></d>", false},                     // an escape kept as it is
      {"<d><record><Question>x</Question><?pi x?></record></d>", false},                  // a processing instruction
      {"\xEF\xBB\xBF<d>" + record + "</d>", false},                                       // a byte-order mark
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d><record><Question>\xE8</Question></record></d>", false},
      {"<d>" + record + "</d><e/>", false},                   // a second root
      {"testo<d>" + record + "</d>", false},                  // text outside the root
      {"<d>" + record + "</e>", false},                       // a wrong end tag
      {"<d><record><Question>x</Question></record>", false},  // no end
      {"<d><record><Bonus>2.5</Bonus></record></d>", false},  // a bad number
      {"<d><record><Answers><Answer correct=\"forse\">a</Answer></Answers></record></d>", false},
      {"<d><record><Question a=\"<\">x</Question></record></d>", false},
      {"<d><record><Question a=\"1\"b=\"2\">x</Question></record></d>", false},
      {"<d><récord/></d>", false},
      {"<d><record><Question>perché è così</Question><Followup image=\"città\">più</Followup></record></d>", true},
      {"<d><record><Question>a\xFF"
       "b</Question></record></d>",
       false},                                                               // not UTF-8
      {"<d><record><Question>a\xC3</Question></record></d>", false},         // cut short
      {"<d><record><Question>\xEF\xBF\xBE</Question></record></d>", false},  // U+FFFE
      {"<d><record><Question>a\x01"
       "b</Question></record></d>",
       false},                                          // a control character
      {"<d><x a=\"\x02\"/>" + record + "</d>", false},  // in an attribute
      {"<d>\x7F" + record + "</d>", true},              // DEL is a character
      {"<d><record><Question>&#0;</Question></record></d>", false},
      {"<d><record><Question>&#xD800;</Question></record></d>", false},
      {"<d><record><Question>&#x110000;</Question></record></d>", false},
      {"<d><record><Question>&#1;</Question></record></d>", false},
      {"<d>" + record + "</d>\x03", false},
      {"", false},
  };
  for (const bool append : {false, true}) {
    for (const int slots : {-1, 0, 1, 4}) {
      for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c) + (append ? ", appended" : "") + ", slots " + std::to_string(slots));
        QuestionList current = makeQuestionList();
        current->push_back(std::make_shared<Question>());
        QuestionFileReader used = QuestionFileReader::General;
        const QuestionFileReadOptions options{.answerSlots = slots};
        const auto plain =
            detail::readQuestionFile(cases[c].text, current, append, withResources(), options, true, &used);
        const auto general =
            detail::readQuestionFile(cases[c].text, current, append, withResources(), options, false, nullptr);
        EXPECT_EQ(used == QuestionFileReader::Plain, cases[c].plain);
        EXPECT_EQ(plain.status, general.status);
        EXPECT_EQ(plain.message(), general.message());
        EXPECT_EQ(plain.questionCount, general.questionCount);
        EXPECT_EQ(plain.largestOverflow, general.largestOverflow);
        ASSERT_EQ(bool(plain.questions), bool(general.questions));
        if (plain.questions) {
          expectSameQuestions(*plain.questions, *general.questions);
          EXPECT_EQ(SaveXml(plain.questions), SaveXml(general.questions));
          if (append) EXPECT_EQ(plain.questions->front(), current->front());
        }
      }
    }
  }
}

}  // namespace
}  // namespace cc
