// Aiken: one question a block.
//
//   Qual è la capitale d'Italia?
//   A) Milano
//   B. Roma
//   ANSWER: B
#include <cctype>

#include "app/quizfile/interchange_internal.h"

namespace cc {
namespace {

using detail::trimmed;

struct Lines {
  std::string_view text;
  size_t at = 0;
  int number = 0;
  bool next(std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++number;
    return true;
  }
};

// "B) text", "B. text", or with no space after the mark ("B)text"): the letter
// and the text; false when the line is no option.
bool option(std::string_view line, char& letter, std::string_view& text) {
  const std::string_view t = trimmed(line);
  if (t.size() < 2 || t[0] < 'A' || t[0] > 'Z' || (t[1] != ')' && t[1] != '.')) return false;
  letter = t[0];
  text = trimmed(t.substr(2));
  return true;
}

bool answerLine(std::string_view line, std::string_view& rest) {
  const std::string_view t = trimmed(line);
  if (!detail::startsWithNoCase(t, "ANSWER:")) return false;
  rest = trimmed(t.substr(7));
  return true;
}

}  // namespace

ImportResult importAiken(std::string_view text, const ImportSettings& settings) {
  ImportResult result;
  if (detail::refuseBadText(text, result)) return result;
  Lines lines{text};
  QuestionRef current;    // the question being read; null between questions
  int questionLine = 0;   // where it began
  bool skipping = false;  // after an error: up to the bad question's ANSWER line, or a blank line
  const auto fail = [&](int line, int column, std::string what) {
    result.problems.push_back({true, line, column, std::move(what)});
    ++result.skipped;
    current.reset();
  };

  std::string_view line;
  while (lines.next(line)) {
    const int n = lines.number;
    char letter = 0;
    std::string_view body;
    std::string_view answer;
    if (trimmed(line).empty()) {
      if (current) fail(questionLine, 0, "the question has no ANSWER line");
      skipping = false;
      continue;
    }
    if (skipping) {
      skipping = !answerLine(line, answer);
      continue;
    }
    if (current && answerLine(line, answer)) {
      // The ANSWER line ends the question, right or wrong: the next line may start another one.
      const size_t count = current->answers.size();
      // The column of the letter given, or just after the colon when none is.
      const int column = static_cast<int>(answer.empty() ? line.find(':') + 1 : answer.data() - line.data()) + 1;
      if (count < 2) {
        fail(n, column, "a question needs at least two options before its ANSWER line");
      } else if (answer.size() != 1 || answer[0] < 'A' || static_cast<size_t>(answer[0] - 'A') >= count) {
        fail(n, column,
             "ANSWER must be the letter of one of the options A to " + std::string(1, char('A' + count - 1)) +
                 ", not \"" + std::string(answer) + "\"");
      } else {
        current->answers[static_cast<size_t>(answer[0] - 'A')].isCorrect = true;
        detail::fitShownAnswers(*current, questionLine, result);
        result.questions.push_back(std::move(current));
        current.reset();
      }
      continue;
    }
    if (current && option(line, letter, body)) {
      const char expected = static_cast<char>('A' + current->answers.size());
      if (letter != expected) {
        fail(n, static_cast<int>(line.find(letter)) + 1,
             std::string("option ") + letter + " out of order: expected " + expected);
        skipping = true;
      } else if (body.empty()) {
        fail(n, static_cast<int>(line.find(letter)) + 1, std::string("option ") + letter + " has no text");
        skipping = true;
      } else {
        current->answers.push_back(detail::newAnswer(detail::foldedSpaces(body), false));
      }
      continue;
    }
    if (current && !current->answers.empty()) {
      // Options, then a line that is neither an option nor ANSWER: the question
      // ended without its answer, and this line starts the next one.
      fail(questionLine, 0,
           "the question has no ANSWER line (line " + std::to_string(n) + " is no option " +
               std::string(1, char('A' + current->answers.size())) + ")");
    }
    if (!current) {
      if (answerLine(line, answer)) {
        fail(n, 1, "an ANSWER line with no question before it");
        continue;
      }
      current = detail::newQuestion(detail::foldedSpaces(line), settings);
      questionLine = n;
    } else {
      // A question that goes on over several lines, before its first option.
      current->question += ' ';
      current->question += detail::foldedSpaces(line);
    }
  }
  if (current) fail(questionLine, 0, "the question has no ANSWER line");
  return result;
}

ExportResult exportAiken(const QuestionArray& questions) {
  ExportResult result;
  int dropped = 0;
  for (size_t i = 0; i < questions.size(); ++i) {
    const Question& q = *questions[i];
    const int position = static_cast<int>(i + 1);
    const auto skip = [&](std::string why) {
      result.problems.push_back({false, 0, 0, "question " + std::to_string(position) + " skipped: " + why});
      ++result.skipped;
    };
    if (detail::trimmed(q.question).empty()) {
      skip("it has no text");
      continue;
    }
    std::string_view unused;
    if (answerLine(detail::foldedSpaces(q.question), unused)) {
      skip("its text starts with \"ANSWER:\", which Aiken reads as the answer line");
      continue;
    }
    if (q.answers.size() < 2 || q.answers.size() > 26) {
      skip("Aiken holds 2 to 26 options, it has " + std::to_string(q.answers.size()));
      continue;
    }
    if (detail::rightAnswers(q) != 1) {
      skip("Aiken holds exactly one right answer, it has " + std::to_string(detail::rightAnswers(q)));
      continue;
    }
    bool emptyOption = false;
    for (const Answer& a : q.answers) emptyOption |= detail::trimmed(a.answer).empty();
    if (emptyOption) {
      skip("an option has no text");
      continue;
    }
    if (!q.followup.empty() || detail::hasMedia(q)) ++dropped;
    if (result.exported > 0) result.text += '\n';
    result.text += detail::foldedSpaces(q.question) + '\n';
    char correct = 'A';
    for (size_t a = 0; a < q.answers.size(); ++a) {
      const char letter = static_cast<char>('A' + a);
      result.text += std::string(1, letter) + ") " + detail::foldedSpaces(q.answers[a].answer) + '\n';
      if (q.answers[a].isCorrect) correct = letter;
    }
    result.text += std::string("ANSWER: ") + correct + '\n';
    ++result.exported;
  }
  if (dropped > 0)
    result.problems.push_back(
        {false, 0, 0,
         "Aiken holds no follow-ups or media: left out of " + detail::countOf(dropped, "question", "questions")});
  return result;
}

}  // namespace cc
