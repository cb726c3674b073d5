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

// One line: "2 questions" / "1 question".
std::string countOf(int n, const char* one, const char* many);

}  // namespace cc::detail
