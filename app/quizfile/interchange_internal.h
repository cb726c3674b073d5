#pragma once
// Pieces the importers and exporters share. Internal to the question formats.

#include <string>
#include <string_view>

#include "app/quizfile/interchange.h"

namespace cc::detail {

// A new question with the settings' points and time.
QuestionRef newQuestion(std::string text, const ImportSettings& settings);
Answer newAnswer(std::string text, bool correct);

std::string_view trimmed(std::string_view s);
// Runs of white space (line feeds included) become one space; the ends are trimmed.
std::string foldedSpaces(std::string_view s);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
int rightAnswers(const Question& q);
// The answers "Vero" and "Falso", in that order, one of them right.
bool isTrueFalse(const Question& q);
// Whether a question carries anything but texts (pictures, sounds, web addresses).
bool hasMedia(const Question& q);

// The first byte of `text` that is not part of UTF-8 text XML can hold (a broken
// sequence, or a control character other than tab, line feed and carriage
// return); npos when there is none. A question file must hold none of them.
size_t firstBadCharacter(std::string_view text);
// Refuses the whole text when it holds such a byte: one error, with its line and column.
bool refuseBadText(std::string_view text, ImportResult& result);

// How a text is written, as a format mark at its start ("[html]") or its holder says.
enum class TextFormat { Plain, Html, Markdown };
// Removes a leading "[plain]", "[html]", "[moodle]" or "[markdown]" (white space
// before it allowed) from `text` and returns the format it names; `otherwise`
// when the text starts with none. A mark is never part of the text shown.
TextFormat takeFormatMark(std::string_view& text, TextFormat otherwise);

// The game shows kShownAnswers answers. A question with more keeps its right
// one and its first wrong ones, in their order; a warning at `line` names the
// answers left out. Never call it on a question without exactly one right answer.
void fitShownAnswers(Question& q, int line, ImportResult& result);

// One line: "2 questions" / "1 question".
std::string countOf(int n, const char* one, const char* many);

}  // namespace cc::detail
