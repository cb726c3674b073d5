#pragma once
// Question formats that authors, teachers and quiz clubs already keep, read
// into the game's question records and written back out of them:
//   Aiken       a question line, options "A)" or "A.", an "ANSWER: X" line
//   GIFT        multiple choice and true/false, titles, comments, escapes, feedback,
//               weights, format marks ("[html]", "[plain]", "[markdown]")
//   Moodle XML  multichoice and truefalse questions, HTML texts, embedded pictures
//               (in the texts, or in the older <image> and <image_base64>)
// A question with more answers than the game shows keeps its right one and the
// first wrong ones, and a warning names those left out.
// The game's own question file is what the importers feed (through SaveXml)
// and what the exporters read (through the game's reader).
//
// Not for: the game's own file format (quiz/question_file.h), or kinds of
// question the game cannot play (numerical, matching, essay, missing word):
// those are skipped with a warning that names their line.
//
// Pure functions over their arguments; no files are touched here (the tool
// writes a Moodle file's pictures where the import says).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/records.h"

namespace cc {

enum class InterchangeFormat { Aiken, Gift, Moodle };

// The answers a question of the game shows at once.
inline constexpr size_t kShownAnswers = 4;

// "aiken", "gift", "moodle" (any case): the format; anything else: none.
std::optional<InterchangeFormat> formatNamed(std::string_view name);
// From a file's extension: .txt Aiken, .gift and .gift.txt GIFT, .xml Moodle XML.
std::optional<InterchangeFormat> formatOfFile(std::string_view path);
// Whether a text holds answers in GIFT's braces ("{=a ~b}", "{T}", "{#4}"): a file
// named as Aiken that reads as none is then most likely GIFT.
bool looksLikeGift(std::string_view text);

struct InterchangeProblem {
  bool error = true;  // false: a warning
  int line = 0;       // 1-based; 0: the whole file
  int column = 0;     // 1-based; 0: not given
  std::string description;
};

// A picture a Moodle file carries inside itself, to be written as a file
// beside the output; the questions refer to it by `name`.
struct EmbeddedFile {
  std::string name;  // a plain file name: no folders, safe to create
  std::string bytes;
};

struct ImportSettings {
  float bonus = 100;  // the formats carry no points or time: every question gets these
  float time = 20;
};

struct ImportResult {
  QuestionArray questions;
  int skipped = 0;  // questions seen but not imported (each has a problem)
  std::vector<InterchangeProblem> problems;
  std::vector<EmbeddedFile> files;
};

ImportResult importAiken(std::string_view text, const ImportSettings& settings = {});
ImportResult importGift(std::string_view text, const ImportSettings& settings = {});
ImportResult importMoodle(std::string_view text, const ImportSettings& settings = {});
ImportResult importQuestions(InterchangeFormat format, std::string_view text, const ImportSettings& settings = {});

struct ExportResult {
  std::string text;
  int exported = 0;
  int skipped = 0;  // questions the format cannot hold (each has a problem)
  // Problems name the question by its 1-based position in the list (`line` stays 0).
  std::vector<InterchangeProblem> problems;
};

// Aiken holds one right answer among two to twenty-six options and no follow-up,
// media or points; GIFT holds every text of a question but no media or points.
ExportResult exportAiken(const QuestionArray& questions);
ExportResult exportGift(const QuestionArray& questions);

// HTML reduced to the plain text it shows: tags dropped, entities resolved,
// white space folded. Used for Moodle texts and GIFT's [html] texts.
std::string plainTextOfHtml(std::string_view html);

}  // namespace cc
