// GIFT, the part of it the game can play: multiple choice and true/false.
//
//   // a comment
//   ::Capitali::Qual è la capitale d'Italia? {=Roma ~Milano ~Torino #Roma lo è dal 1871.}
//   La Terra è piatta. {F}
//
// Questions are separated by blank lines. Escapes: \~ \= \# \{ \} \: and \n.
// A weight ("~%50%") gives an answer part of the points: only 100 % is a right
// answer for the game. "[html]" before a text says it is HTML, shown as plain text.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/quizfile/interchange_internal.h"

namespace cc {
namespace {

using detail::trimmed;

constexpr std::string_view kSpecial = "~=#{}:";

// A question's text with the line each of its characters came from.
struct Block {
  std::string text;
  std::vector<int> lineOf;  // per byte of text
  int firstLine = 0;
  int line(size_t at) const { return at < lineOf.size() ? lineOf[at] : (lineOf.empty() ? firstLine : lineOf.back()); }
};

// Position of the first unescaped `c` in s from `from`; npos when none.
size_t findUnescaped(std::string_view s, std::string_view what, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s.compare(i, what.size(), what) == 0) return i;
  }
  return std::string_view::npos;
}

std::string unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[i + 1];
      // "\-" lets "->" stand in a text without making a matching question; "\/" and
      // "\[" let a question start with "//" or "[" without reading as a comment or a
      // format, and "\%" an answer start with "%" without reading as a weight.
      if (kSpecial.find(next) != std::string_view::npos || next == '\\' || next == '-' || next == '/' || next == '[' ||
          next == '%') {
        out += next;
        ++i;
        continue;
      }
      if (next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

struct Choice {
  bool right = false;  // "=", or a weight of exactly 100 %
  bool tilde = false;  // written "~": an answer of a multiple choice, never of a short answer
  double weight = 0;   // the points in %, when `weighted`
  bool weighted = false;
  std::string text;      // as written: escapes not yet resolved
  std::string feedback;  // likewise
  size_t at = 0;         // in the block
  bool matching = false;
};

// Splits "=a#fa ~b ~%50%c" into its choices; `offset` is where the part starts in the block.
std::vector<Choice> choicesOf(std::string_view part, size_t offset) {
  std::vector<Choice> out;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '\\') {
      ++i;
      continue;
    }
    if (part[i] != '=' && part[i] != '~') continue;
    Choice c;
    c.right = part[i] == '=';
    c.tilde = part[i] == '~';
    c.at = offset + i;
    size_t end = i + 1;
    while (end < part.size() && part[end] != '=' && part[end] != '~') end += part[end] == '\\' ? 2 : 1;
    end = std::min(end, part.size());
    std::string_view body = part.substr(i + 1, end - i - 1);
    // A weight ("%100%", "%50%", "%-25%") takes the place of = and ~: only the whole of the points is right.
    if (!body.empty() && body[0] == '%') {
      const size_t close = body.find('%', 1);
      if (close != std::string_view::npos) {
        const std::string number(body.substr(1, close - 1));
        char* stop = nullptr;
        c.weight = std::strtod(number.c_str(), &stop);
        c.weighted = !number.empty() && *stop == '\0';
        if (c.weighted) c.right = c.weight == 100;
        body.remove_prefix(close + 1);
      }
    }
    c.matching = findUnescaped(body, "->") != std::string_view::npos;
    const size_t hash = findUnescaped(body, "#");
    c.text = trimmed(body.substr(0, hash));
    if (hash != std::string_view::npos) c.feedback = trimmed(body.substr(hash + 1));
    out.push_back(std::move(c));
    i = end - 1;
  }
  return out;
}

struct Reader {
  const ImportSettings& settings;
  ImportResult& result;

  void skip(int line, std::string why, bool error = false) {
    result.problems.push_back({error, line, 0, std::move(why)});
    ++result.skipped;
  }

  void read(const Block& b) {
    std::string_view s = b.text;
    size_t at = 0;
    // ::title:: comes first and plays no part.
    if (s.compare(0, 2, "::") == 0) {
      const size_t close = findUnescaped(s, "::", 2);
      if (close == std::string_view::npos) return skip(b.firstLine, "the title has no closing ::", true);
      at = close + 2;
    }
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    // A format mark ("[html]") comes before the text; answers and feedback without one of their own take it.
    std::string_view rest = s.substr(at);
    const detail::TextFormat format = detail::takeFormatMark(rest, detail::TextFormat::Plain);
    at = static_cast<size_t>(rest.data() - s.data());
    const size_t open = findUnescaped(s, "{", at);
    if (open == std::string_view::npos)
      return skip(b.firstLine, "a text with no answers: not a question the game plays");
    const size_t close = findUnescaped(s, "}", open + 1);
    if (close == std::string_view::npos) return skip(b.line(open), "the answers' { has no closing }", true);
    const std::string_view after = trimmed(s.substr(close + 1));
    const std::string_view inside = trimmed(s.substr(open + 1, close - open - 1));
    if (!inside.empty() && inside[0] == '#')
      return skip(b.line(open), "a numerical question: not a kind the game plays");
    if (!after.empty()) return skip(b.line(open), "a missing-word question: not a kind the game plays");

    // Line breaks of the file fold into spaces; an escaped \n stays a line break.
    const auto textOf = [&](std::string_view raw) {
      const detail::TextFormat f = detail::takeFormatMark(raw, format);
      return f == detail::TextFormat::Html ? plainTextOfHtml(unescaped(trimmed(raw)))
                                           : unescaped(detail::foldedSpaces(raw));
    };
    const std::string questionText = textOf(s.substr(at, open - at));
    if (questionText.empty()) return skip(b.line(at), "the question has no text", true);

    std::string_view part = trimmed(s.substr(open + 1, close - open - 1));
    const size_t partAt = static_cast<size_t>(part.data() - s.data());
    std::string general;
    if (const size_t g = findUnescaped(part, "####"); g != std::string_view::npos) {
      general = textOf(part.substr(g + 4));
      part = trimmed(part.substr(0, g));
    }
    const int line = b.line(open);
    if (part.empty()) return skip(line, "an essay question: not a kind the game plays");

    QuestionRef q = detail::newQuestion(questionText, settings);
    // True/false: {T}, {F}, {TRUE}, {FALSE}, each with optional feedback.
    const std::string_view word = part.substr(0, findUnescaped(part, "#"));
    std::string upper(trimmed(word));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "T" || upper == "TRUE" || upper == "F" || upper == "FALSE") {
      const bool isTrue = upper[0] == 'T';
      q->answers = {detail::newAnswer("Vero", isTrue), detail::newAnswer("Falso", !isTrue)};
      std::string feedback;
      if (const size_t h = findUnescaped(part, "#"); h != std::string_view::npos) {
        // "{T#when wrong#when right}": the second is the one a right answer sees.
        std::string_view feedbacks = part.substr(h + 1);
        const size_t h2 = findUnescaped(feedbacks, "#");
        feedback = textOf(h2 == std::string_view::npos ? feedbacks : feedbacks.substr(h2 + 1));
      }
      q->followup = !general.empty() ? general : feedback;
      result.questions.push_back(std::move(q));
      return;
    }

    const std::vector<Choice> choices = choicesOf(part, partAt);
    if (choices.empty()) return skip(line, "the answers hold no = or ~ choice", true);
    int right = 0;
    bool matching = false, multipleChoice = false;
    std::vector<const Choice*> partial;  // more than nothing, less than the whole
    for (const Choice& c : choices) {
      if (c.weighted && (c.weight > 100 || c.weight < -100))
        return skip(b.line(c.at), "a weight above 100 % or below -100 %", true);
      right += c.right;
      matching |= c.matching;
      multipleChoice |= c.tilde;
      if (c.weighted && c.weight > 0 && c.weight < 100) partial.push_back(&c);
    }
    if (matching) return skip(line, "a matching question: not a kind the game plays");
    if (!multipleChoice) return skip(line, "a short-answer question: not a kind the game plays");
    if (right == 0 && !partial.empty())
      return skip(line,
                  "the question has several right answers, which share the points (weights such as %50%); the game "
                  "takes one right answer");
    if (right == 0) return skip(line, "the question has no right answer (= or ~%100%)");
    if (right > 1) return skip(line, "the question has several right answers; the game takes one");
    std::string rightFeedback;
    for (const Choice& c : choices) {
      if (textOf(c.text).empty()) return skip(b.line(c.at), "an answer has no text", true);
      q->answers.push_back(detail::newAnswer(textOf(c.text), c.right));
      if (c.right) rightFeedback = c.feedback;
    }
    for (const Choice* c : partial) {
      char weight[32];
      std::snprintf(weight, sizeof weight, "%g", c->weight);
      result.problems.push_back({false, b.line(c->at), 0,
                                 "the answer \"" + textOf(c->text) + "\" earns part of the points (" + weight +
                                     " %): the game plays it as a wrong answer"});
    }
    detail::fitShownAnswers(*q, line, result);
    q->followup = !general.empty() ? general : textOf(rightFeedback);
    result.questions.push_back(std::move(q));
  }
};

std::string escaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (kSpecial.find(c) != std::string_view::npos || c == '\\' || (c == '-' && i + 1 < s.size() && s[i + 1] == '>'))
      out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') continue;
    out += c;
  }
  return out;
}

// An answer or feedback as GIFT writes it: one that starts with "%" would read
// back as a weight, one that starts with "[" as a format mark.
std::string answerText(std::string_view s) {
  std::string text = escaped(s);
  if (!text.empty() && (text[0] == '%' || text[0] == '[')) text.insert(0, 1, '\\');
  return text;
}

}  // namespace

ImportResult importGift(std::string_view text, const ImportSettings& settings) {
  ImportResult result;
  if (detail::refuseBadText(text, result)) return result;
  Reader reader{settings, result};
  Block block;
  int number = 0;
  const auto flush = [&] {
    if (!trimmed(block.text).empty()) reader.read(block);
    block = Block{};
  };
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++number;
    const std::string_view t = trimmed(line);
    if (t.empty()) {
      flush();
      if (end == text.size()) break;
      continue;
    }
    if (t.compare(0, 2, "//") == 0) continue;  // a comment line
    if (detail::startsWithNoCase(t, "$CATEGORY:")) continue;
    if (block.text.empty()) block.firstLine = number;
    if (!block.text.empty()) {
      block.text += '\n';
      block.lineOf.push_back(number);
    }
    block.text += line;
    block.lineOf.insert(block.lineOf.end(), line.size(), number);
    if (end == text.size()) break;
  }
  flush();
  return result;
}

ExportResult exportGift(const QuestionArray& questions) {
  ExportResult result;
  int dropped = 0;
  for (size_t i = 0; i < questions.size(); ++i) {
    const Question& q = *questions[i];
    const auto skip = [&](std::string why) {
      result.problems.push_back({false, 0, 0, "question " + std::to_string(i + 1) + " skipped: " + why});
      ++result.skipped;
    };
    if (trimmed(q.question).empty()) {
      skip("it has no text");
      continue;
    }
    if (q.answers.size() < 2) {
      skip("it has fewer than two answers");
      continue;
    }
    if (detail::rightAnswers(q) != 1) {
      skip("GIFT's multiple choice holds exactly one right answer, it has " + std::to_string(detail::rightAnswers(q)));
      continue;
    }
    bool emptyAnswer = false;
    for (const Answer& a : q.answers) emptyAnswer |= trimmed(a.answer).empty();
    if (emptyAnswer) {
      skip("an answer has no text");
      continue;
    }
    if (detail::hasMedia(q)) ++dropped;
    if (result.exported > 0) result.text += '\n';
    // A text that would read as a comment or a format mark starts escaped.
    std::string text = escaped(q.question);
    if (text[0] == '/' || text[0] == '[') text.insert(0, 1, '\\');
    result.text += text + " {";
    if (detail::isTrueFalse(q)) {
      result.text += q.answers[0].isCorrect ? "TRUE" : "FALSE";
    } else {
      for (const Answer& a : q.answers)
        result.text += "\n  " + std::string(a.isCorrect ? "=" : "~") + answerText(a.answer);
    }
    if (!q.followup.empty()) result.text += "\n  ####" + answerText(q.followup);
    result.text += detail::isTrueFalse(q) && q.followup.empty() ? "}\n" : "\n}\n";
    ++result.exported;
  }
  if (dropped > 0)
    result.problems.push_back(
        {false, 0, 0, "GIFT holds no media: left out of " + detail::countOf(dropped, "question", "questions")});
  return result;
}

}  // namespace cc
