// Question files from the formats authors already keep: what each importer
// takes, what it skips and where it says the faults are, and the way back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/quizfile/interchange.h"
#include "quiz/question_file.h"

namespace {

using cc::InterchangeFormat;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(CENTOCUBI_FIXTURES) + "/formats/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << name;
  return s.str();
}

cc::ImportResult importFixture(const std::string& name) {
  return cc::importQuestions(*cc::formatOfFile(name), fixture(name));
}

// "q?|a|*b|c" : the question text, then its answers with * before the right one.
std::string shape(const cc::Question& q) {
  std::string s = q.question;
  for (const cc::Answer& a : q.answers) s += "|" + std::string(a.isCorrect ? "*" : "") + a.answer;
  return s;
}

std::vector<std::string> shapes(const cc::QuestionArray& list) {
  std::vector<std::string> out;
  for (const auto& q : list) out.push_back(shape(*q));
  return out;
}

std::string problemsText(const cc::ImportResult& r) {
  std::string out;
  for (const auto& p : r.problems)
    out += std::to_string(p.line) + ":" + std::to_string(p.column) + (p.error ? " error: " : " warning: ") +
           p.description + "\n";
  return out;
}

struct ImportCase {
  const char* file;
  std::vector<std::string> questions;
  int skipped;
  // "line: words" of each problem, in order: the line and a part of its text.
  std::vector<std::pair<int, std::string>> problems;
};

class Imports : public testing::TestWithParam<ImportCase> {};

TEST_P(Imports, TakeWhatTheGamePlaysAndNameTheLineOfWhatTheySkip) {
  const ImportCase& c = GetParam();
  const cc::ImportResult r = importFixture(c.file);
  EXPECT_EQ(shapes(r.questions), c.questions);
  EXPECT_EQ(r.skipped, c.skipped);
  ASSERT_EQ(r.problems.size(), c.problems.size()) << problemsText(r);
  for (size_t i = 0; i < c.problems.size(); ++i) {
    EXPECT_EQ(r.problems[i].line, c.problems[i].first) << problemsText(r);
    EXPECT_NE(r.problems[i].description.find(c.problems[i].second), std::string::npos) << problemsText(r);
  }
  for (const auto& q : r.questions) {
    EXPECT_EQ(q->bonus, 100);
    EXPECT_EQ(q->time, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Imports,
    testing::Values(
        ImportCase{"aiken_paren_options.txt",
                   {"Qual è la capitale d'Italia?|Milano|*Roma|Napoli|Torino",
                    "Quanti sono i colori dell'arcobaleno?|Cinque|Sei|*Sette"},
                   0,
                   {}},
        ImportCase{"aiken_dot_options_crlf.txt",
                   {"Chi scrisse «I promessi sposi»?|Giacomo Leopardi|*Alessandro Manzoni|Ugo Foscolo",
                    "In quale anno cadde il muro di Berlino?|*1989|1991"},
                   0,
                   {}},
        ImportCase{"aiken_malformed.txt",
                   {"Quanto fa due più due?|Tre|*Quattro"},
                   3,
                   {{1, "no ANSWER line"}, {8, "not \"D\""}, {12, "option C out of order: expected B"}}},
        ImportCase{"gift_multiple_choice.gift",
                   {"Qual è la capitale del Portogallo?|*Lisbona|Porto|Coimbra",
                    "Qual è il fiume più lungo d'Italia?|Adige|Tevere|*Po|Arno"},
                   0,
                   {}},
        ImportCase{"gift_true_false.gift",
                   {"Il Sole è una stella.|*Vero|Falso", "La Luna ha luce propria.|Vero|*Falso",
                    "Roma fu fondata nel 753 a.C. secondo la tradizione.|*Vero|Falso",
                    "Il Monte Bianco è in Sicilia.|Vero|*Falso"},
                   0,
                   {}},
        ImportCase{"gift_escapes.gift",
                   {"Quale simbolo = indica l'uguaglianza: { } o =?|*Il segno =|Il segno ~|Il segno #",
                    "In matematica, 3 ~ 3,1 è un'approssimazione di quale numero?|*π|e|φ"},
                   0,
                   {}},
        ImportCase{"gift_other_kinds.gift",
                   {"Qual è il pianeta più vicino al Sole?|*Mercurio|Venere|Marte"},
                   5,
                   {{1, "numerical"}, {3, "matching"}, {5, "essay"}, {7, "missing-word"}, {9, "short-answer"}}},
        ImportCase{"gift_unclosed.gift", {"Qual è il colore dell'erba?|*Verde|Rosso"}, 1, {{1, "no closing }"}}},
        ImportCase{
            "moodle_cdata.xml",
            {"In che anno fu proclamato il Regno d'Italia?|*1861|1848|1870", "Dante nacque a Firenze.|*Vero|Falso"},
            0,
            {}},
        ImportCase{"moodle_escaped_html.xml",
                   {"Chi dipinse la «Primavera»? (Uffizi)|Caravaggio|*Sandro Botticelli|Piero della Francesca",
                    "Quanto fa 3 < 4 ? (vero: scegli «Sì»)|*Sì|No"},
                   0,
                   {}},
        ImportCase{"moodle_embedded_picture.xml",
                   {"Di che colore è questo quadrato?|*Verde|Rosso", "E questo?|*Verde|Blu"},
                   0,
                   {}},
        ImportCase{"moodle_skipped_kinds.xml",
                   {"Quale gas respiriamo per vivere?|*Ossigeno|Elio"},
                   2,
                   {{3, "several right answers"}, {10, "\"shortanswer\""}}},
        ImportCase{"moodle_malformed.xml", {}, 0, {{4, "not well-formed"}}},
        ImportCase{"aiken_no_blank_lines_no_spaces.txt",
                   {"Quale pianeta è il più grande?|*Giove|Marte", "Quale mare bagna Venezia?|Tirreno|*Adriatico|Ionio",
                    "Quanti lati ha un triangolo?|Quattro|Cinque|Sei|*Tre"},
                   2,
                   {{12, "option C out of order"}, {14, "no ANSWER line"}}},
        ImportCase{"aiken_six_options_right_last.txt",
                   {"Quale di questi è un numero primo?|4|6|8|*7"},
                   0,
                   {{1, "left out \"9\", \"10\""}}},
        ImportCase{"gift_format_marks.gift",
                   {"Di che colore è il cielo?|*blu|verde|rosso",
                    "Chi scrisse la Divina Commedia?|*Dante Alighieri|Petrarca|<b>Boccaccio</b>",
                    "Quale città è *capitale*?|*Roma|Bari"},
                   0,
                   {}},
        ImportCase{"gift_weights.gift",
                   {"Qual è la capitale d'Italia?|*Roma|Roma capitale|Milano",
                    "Qual è il più grande numero pari sotto il dieci?|Sei|Tre|*Otto"},
                   4,
                   {{1, "several right answers, which share the points"},
                    {3, "\"Roma capitale\" earns part of the points (50 %): the game plays it as a wrong answer"},
                    {5, "\"Sei\" earns part of the points"},
                    {7, "above 100 %"},
                    {9, "several right answers"},
                    {11, "numerical"}}},
        ImportCase{"gift_six_answers_right_last.gift",
                   {"Quale animale vola?|Cane|Gatto|Mucca|*Aquila"},
                   0,
                   {{1, "left out \"Cavallo\", \"Pecora\""}}},
        ImportCase{"gift_platform_named.gift.txt", {"Qual è la capitale della Spagna?|*Madrid|Siviglia"}, 0, {}},
        ImportCase{"moodle_older_image_tags.xml",
                   {"Di che colore è il quadrato?|*Verde|Rosso", "E questa bandiera?|*Italia|Irlanda"},
                   0,
                   {}},
        ImportCase{"moodle_six_answers_partial.xml",
                   {"Quale fiume passa per Roma?|Po|Arno|Aniene|*Tevere"},
                   0,
                   {{7, "\"Aniene\" earns part of the points"}, {3, "left out \"Adige\", \"Piave\""}}},
        ImportCase{"gift_latin1_not_utf8.gift", {}, 0, {{1, "not UTF-8"}}}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(Imports, FeedbackBecomesTheFollowUp) {
  const cc::ImportResult gift = importFixture("gift_multiple_choice.gift");
  ASSERT_EQ(gift.questions.size(), 2u);
  EXPECT_EQ(gift.questions[0]->followup, "Giusto: Lisbona è la capitale dal 1255.");  // the right answer's feedback
  EXPECT_EQ(gift.questions[1]->followup, "Il Po è lungo 652 km.");                    // the general feedback

  const cc::ImportResult tf = importFixture("gift_true_false.gift");
  ASSERT_EQ(tf.questions.size(), 4u);
  EXPECT_EQ(tf.questions[1]->followup, "No: riflette la luce del Sole.");
  EXPECT_EQ(tf.questions[3]->followup, "Si trova sulle Alpi, al confine con la Francia.");

  const cc::ImportResult moodle = importFixture("moodle_cdata.xml");
  ASSERT_EQ(moodle.questions.size(), 2u);
  EXPECT_EQ(moodle.questions[0]->followup, "Il 17 marzo 1861, a Torino.");
}

TEST(Imports, EmbeddedPicturesBecomeSafeFilesThatTheQuestionsName) {
  const cc::ImportResult r = importFixture("moodle_embedded_picture.xml");
  ASSERT_EQ(r.questions.size(), 2u);
  ASSERT_EQ(r.files.size(), 2u);
  // The same bytes under another name are a file of their own; a name that climbs folders stays beside the output.
  EXPECT_EQ(r.files[0].name, "quadrato_verde.png");
  EXPECT_EQ(r.files[1].name, "evil.png");
  EXPECT_EQ(r.files[0].bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(r.questions[0]->image);
  EXPECT_EQ(r.questions[0]->image->name, "quadrato_verde.png");
  EXPECT_EQ(r.questions[1]->image->name, "evil.png");
  EXPECT_NE(cc::SaveXml(r.questions).find("<Image>quadrato_verde.png</Image>"), std::string::npos);
}

TEST(Imports, TheFollowUpAndPicturesOfFormatMarksAndOlderTags) {
  const cc::ImportResult gift = importFixture("gift_format_marks.gift");
  ASSERT_EQ(gift.questions.size(), 3u);
  EXPECT_EQ(gift.questions[1]->followup, "Giusto, nel Trecento.");

  const cc::ImportResult moodle = importFixture("moodle_older_image_tags.xml");
  ASSERT_EQ(moodle.questions.size(), 2u);
  ASSERT_EQ(moodle.files.size(), 1u);
  EXPECT_EQ(moodle.files[0].name, "quadrato.png");
  EXPECT_EQ(moodle.files[0].bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(moodle.questions[0]->image);
  EXPECT_EQ(moodle.questions[0]->image->name, "quadrato.png");
  EXPECT_EQ(moodle.questions[1]->imageURL, "https://example.org/bandiera.png");
}

// A picture's name comes from the file: one that would be hidden, or would
// configure a web server that serves the folder, never lands as such.
TEST(Imports, APictureNamedHtaccessIsKeptUnderAPlainName) {
  const cc::ImportResult r = importFixture("moodle_picture_named_htaccess.xml");
  ASSERT_EQ(r.questions.size(), 1u);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].name, "htaccess");
  ASSERT_TRUE(r.questions[0]->image);
  EXPECT_EQ(r.questions[0]->image->name, "htaccess");

  // A long name is cut to its end, and that end may start with a dot.
  const cc::ImportResult cut = cc::importMoodle(
      "<quiz><question type=\"multichoice\"><questiontext><text>Quale?</text></questiontext>"
      "<image>" +
      std::string(120, 'a') + "." + std::string(99, 'b') +
      "</image>"
      "<image_base64>iVBORw0KGgo=</image_base64>"
      "<answer fraction=\"100\"><text>Si</text></answer><answer fraction=\"0\"><text>No</text></answer>"
      "</question></quiz>");
  ASSERT_EQ(cut.files.size(), 1u) << problemsText(cut);
  EXPECT_EQ(cut.files[0].name, std::string(99, 'b'));
}

// Wherever the right answer stands among six, it is one of the four the game shows.
TEST(Imports, ASixAnswerQuestionNeverHidesItsRightAnswer) {
  for (int right = 0; right < 6; ++right) {
    SCOPED_TRACE(right);
    std::string aiken = "Quale?\n", gift = "Quale? {",
                moodle =
                    "<quiz><question type=\"multichoice\"><questiontext>"
                    "<text>Quale?</text></questiontext>";
    for (int i = 0; i < 6; ++i) {
      const std::string text = "risposta " + std::to_string(i);
      aiken += std::string(1, char('A' + i)) + ") " + text + "\n";
      gift += (i == right ? " =" : " ~") + text;
      moodle += "<answer fraction=\"" + std::string(i == right ? "100" : "0") + "\"><text>" + text + "</text></answer>";
    }
    aiken += std::string("ANSWER: ") + char('A' + right) + "\n";
    gift += "}\n";
    moodle += "</question></quiz>";
    for (const cc::ImportResult& r : {cc::importAiken(aiken), cc::importGift(gift), cc::importMoodle(moodle)}) {
      ASSERT_EQ(r.questions.size(), 1u) << problemsText(r);
      const cc::Question& q = *r.questions[0];
      ASSERT_EQ(q.answers.size(), cc::kShownAnswers);
      int rights = 0;
      for (const cc::Answer& a : q.answers)
        if (a.isCorrect) {
          ++rights;
          EXPECT_EQ(a.answer, "risposta " + std::to_string(right));
        }
      EXPECT_EQ(rights, 1);
      ASSERT_EQ(r.problems.size(), 1u);
      EXPECT_NE(r.problems[0].description.find("left out"), std::string::npos);
    }
  }
}

TEST(Imports, PlainTextOfHtml) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<p>Ciao <b>mondo</b></p>", "Ciao mondo"},
      {"una<br>riga<br/>dopo", "una riga dopo"},
      {"l&#39;arte &amp; la &laquo;vita&raquo; &#x263A;", "l'arte & la «vita» ☺"},
      {"<script>alert(1)</script>testo<style>p{}</style>", "testo"},
      {"3 < 4 &unknown; &#0;", "3 < 4 &unknown;"},
      {"a<!-- nota -->b  \n\t c", "ab c"},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(cc::plainTextOfHtml(html), text) << html;
}

TEST(Exports, ImportExportImportGivesTheSameQuestions) {
  struct Case {
    const char* file;
    InterchangeFormat to;
  };
  for (const Case c :
       {Case{"aiken_paren_options.txt", InterchangeFormat::Aiken},
        Case{"aiken_dot_options_crlf.txt", InterchangeFormat::Aiken},
        Case{"gift_multiple_choice.gift", InterchangeFormat::Gift},
        Case{"gift_true_false.gift", InterchangeFormat::Gift}, Case{"gift_escapes.gift", InterchangeFormat::Gift},
        Case{"moodle_cdata.xml", InterchangeFormat::Gift}, Case{"moodle_escaped_html.xml", InterchangeFormat::Aiken}}) {
    SCOPED_TRACE(c.file);
    const cc::ImportResult first = importFixture(c.file);
    const cc::ExportResult out =
        c.to == InterchangeFormat::Aiken ? cc::exportAiken(first.questions) : cc::exportGift(first.questions);
    EXPECT_EQ(out.exported, static_cast<int>(first.questions.size()));
    const cc::ImportResult again = cc::importQuestions(c.to, out.text);
    EXPECT_EQ(shapes(again.questions), shapes(first.questions)) << out.text;
    EXPECT_TRUE(again.problems.empty()) << problemsText(again);
    if (c.to == InterchangeFormat::Gift)
      for (size_t i = 0; i < again.questions.size(); ++i)
        EXPECT_EQ(again.questions[i]->followup, first.questions[i]->followup);
  }
}

// Texts that the formats would read as something else are written so that they read back as written.
TEST(Exports, TextsThatLookLikeTheFormatsOwnMarksReadBackAsWritten) {
  auto question = [](std::string text, std::string right, std::string followup = {}) {
    auto q = std::make_shared<cc::Question>();
    q->question = std::move(text);
    q->answers = {{.answer = right, .isCorrect = true}, {.answer = "[plain]no", .isCorrect = false}};
    q->followup = std::move(followup);
    return q;
  };
  const cc::QuestionArray gift = {question("// non è un commento", "sì"),
                                  question("[html]<b>non</b> è un formato", "//sì", "[plain]resta")};
  const cc::ExportResult out = cc::exportGift(gift);
  ASSERT_EQ(out.exported, 2);
  const cc::ImportResult back = cc::importGift(out.text);
  EXPECT_EQ(shapes(back.questions), shapes(gift)) << out.text;
  ASSERT_EQ(back.questions.size(), 2u);
  EXPECT_EQ(back.questions[1]->followup, "[plain]resta");

  // Aiken reads a line that starts with "ANSWER:" as the answer: a question starting so cannot be written.
  const cc::QuestionArray aiken = {question("ANSWER: che cosa vuol dire?", "risposta"),
                                   question("Che cosa vuol dire \"ANSWER:\" in inglese?", "RISPOSTA:"),
                                   question("  answer: in minuscolo", "sì")};
  const cc::ExportResult text = cc::exportAiken(aiken);
  EXPECT_EQ(text.exported, 1);
  EXPECT_EQ(text.skipped, 2);
  const cc::ImportResult again = cc::importAiken(text.text);
  EXPECT_EQ(shapes(again.questions), std::vector<std::string>{shape(*aiken[1])}) << text.text;
  EXPECT_TRUE(again.problems.empty()) << problemsText(again);
}

// Written out, an answer that starts like a weight ("%50%") is still that text
// when it is read back, not a weight with a shorter text or none.
TEST(Exports, AnAnswerThatStartsLikeAWeightReadsBackAsWritten) {
  auto q = std::make_shared<cc::Question>();
  q->question = "Quanto vale?";
  for (const char* a : {"%%", "%50%metà", "100%"}) q->answers.push_back({.answer = a, .isCorrect = false});
  q->answers.push_back({.answer = "%100%", .isCorrect = true});
  const cc::ExportResult out = cc::exportGift({q});
  ASSERT_EQ(out.exported, 1);
  const cc::ImportResult back = cc::importGift(out.text);
  ASSERT_EQ(back.questions.size(), 1u) << out.text;
  ASSERT_EQ(back.questions[0]->answers.size(), 4u) << out.text;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(back.questions[0]->answers[i].answer, q->answers[i].answer) << out.text;
    EXPECT_EQ(back.questions[0]->answers[i].isCorrect, q->answers[i].isCorrect) << out.text;
  }
}

TEST(Exports, QuestionsAFormatCannotHoldAreSkippedByPosition) {
  auto question = [](std::string text, std::vector<std::pair<std::string, bool>> answers) {
    auto q = std::make_shared<cc::Question>();
    q->question = std::move(text);
    for (auto& [a, right] : answers) q->answers.push_back({.answer = a, .isCorrect = right});
    return q;
  };
  const cc::QuestionArray list = {
      question("Due giuste", {{"a", true}, {"b", true}}), question("Nessuna giusta", {{"a", false}, {"b", false}}),
      question("Una sola risposta", {{"a", true}}), question("Buona\ncon a capo", {{"sì", true}, {"no", false}})};
  for (const bool aiken : {true, false}) {
    const cc::ExportResult r = aiken ? cc::exportAiken(list) : cc::exportGift(list);
    EXPECT_EQ(r.exported, 1);
    EXPECT_EQ(r.skipped, 3);
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_NE(r.problems[0].description.find("question 1 skipped"), std::string::npos);
    EXPECT_NE(r.problems[2].description.find("question 3 skipped"), std::string::npos);
  }
  // A line break survives GIFT (escaped) and folds to a space in Aiken, whose question is one line.
  EXPECT_EQ(cc::importGift(cc::exportGift(list).text).questions.at(0)->question, "Buona\ncon a capo");
  EXPECT_EQ(cc::importAiken(cc::exportAiken(list).text).questions.at(0)->question, "Buona con a capo");
}

TEST(Formats, ByNameAndByExtension) {
  EXPECT_EQ(cc::formatNamed("GIFT"), InterchangeFormat::Gift);
  EXPECT_EQ(cc::formatNamed("excel"), std::nullopt);
  EXPECT_EQ(cc::formatOfFile("dir.v2/domande.TXT"), InterchangeFormat::Aiken);
  EXPECT_EQ(cc::formatOfFile("quiz.xml"), InterchangeFormat::Moodle);
  EXPECT_EQ(cc::formatOfFile("dir.gift/domande"), std::nullopt);
  EXPECT_EQ(cc::formatOfFile("esportate/Domande.GIFT.txt"), InterchangeFormat::Gift);
  EXPECT_EQ(cc::formatOfFile(".gift.txt"), InterchangeFormat::Aiken);
  EXPECT_TRUE(cc::looksLikeGift(fixture("gift_named_as_aiken.txt")));
  EXPECT_FALSE(cc::looksLikeGift(fixture("aiken_paren_options.txt")));
  EXPECT_FALSE(cc::looksLikeGift("Quale insieme è vuoto? {}\nA) { }\n"));
}

}  // namespace
