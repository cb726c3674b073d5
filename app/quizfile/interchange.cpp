#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "app/quizfile/interchange_internal.h"
#include "engine/text/utf8.h"

namespace cc {
namespace detail {

QuestionRef newQuestion(std::string text, const ImportSettings& settings) {
  auto q = std::make_shared<Question>();
  q->question = std::move(text);
  q->bonus = settings.bonus;
  q->time = settings.time;
  return q;
}

Answer newAnswer(std::string text, bool correct) {
  Answer a;
  a.answer = std::move(text);
  a.isCorrect = correct;
  return a;
}

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string foldedSpaces(std::string_view s) {
  std::string out;
  bool pendingSpace = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

int rightAnswers(const Question& q) {
  return static_cast<int>(
      std::count_if(q.answers.begin(), q.answers.end(), [](const Answer& a) { return a.isCorrect; }));
}

bool isTrueFalse(const Question& q) {
  return q.answers.size() == 2 && q.answers[0].answer == "Vero" && q.answers[1].answer == "Falso" &&
         rightAnswers(q) == 1;
}

bool hasMedia(const Question& q) {
  if (q.image || q.sound || q.followupImage || q.followupSound || !q.imageURL.empty() || !q.soundURL.empty() ||
      !q.followupImageURL.empty() || !q.followupSoundURL.empty())
    return true;
  return std::any_of(q.answers.begin(), q.answers.end(),
                     [](const Answer& a) { return a.image || a.sound || !a.imageURL.empty() || !a.soundURL.empty(); });
}

size_t firstBadCharacter(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t length = utf8::sequenceAt(s, i, cp);
    if (length == 0) return i;
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') return i;
    if (cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF) return i;
    i += length;
  }
  return std::string_view::npos;
}

bool refuseBadText(std::string_view text, ImportResult& result) {
  const size_t bad = firstBadCharacter(text);
  if (bad == std::string_view::npos) return false;
  int line = 1, column = 1;
  for (size_t i = 0; i < bad; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  result.problems.push_back(
      {true, line, column, "the file is not UTF-8 text, or holds a control character: nothing imported"});
  return true;
}

TextFormat takeFormatMark(std::string_view& text, TextFormat otherwise) {
  const std::string_view t = trimmed(text);
  struct Mark {
    std::string_view name;
    TextFormat format;
  };
  for (const Mark m : {Mark{"[plain]", TextFormat::Plain}, Mark{"[html]", TextFormat::Html},
                       Mark{"[moodle]", TextFormat::Html}, Mark{"[markdown]", TextFormat::Markdown}})
    if (t.substr(0, m.name.size()) == m.name) {
      text = t.substr(m.name.size());
      return m.format;
    }
  return otherwise;
}

void fitShownAnswers(Question& q, int line, ImportResult& result) {
  if (q.answers.size() <= kShownAnswers) return;
  std::vector<Answer> kept;
  std::string leftOut;
  size_t wrongKept = 0;
  for (Answer& a : q.answers) {
    if (a.isCorrect || wrongKept < kShownAnswers - 1) {
      wrongKept += !a.isCorrect;
      kept.push_back(std::move(a));
      continue;
    }
    leftOut += (leftOut.empty() ? "\"" : ", \"") + std::string(a.answer) + "\"";
  }
  result.problems.push_back({false, line, 0,
                             "the question has " + std::to_string(q.answers.size()) +
                                 " answers and the game shows four: it keeps the right one and left out " + leftOut});
  q.answers = std::move(kept);
}

std::string countOf(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace detail

namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Appends code point `cp` as UTF-8; code points XML and the game cannot hold become a space.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp == 0 || !utf8::isScalar(cp) || cp == 0xFFFE || cp == 0xFFFF || cp == 0x7F ||
      (cp < 0x20 && cp != '\t' && cp != '\n'))
    out += ' ';
  else
    utf8::append(out, cp);
}

struct NamedEntity {
  const char* name;
  uint32_t codePoint;
};
// The entities HTML editors write into Italian quiz texts.
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},    {"nbsp", ' '},
    {"agrave", 0xE0},  {"aacute", 0xE1},  {"egrave", 0xE8},  {"eacute", 0xE9},   {"igrave", 0xEC},  {"iacute", 0xED},
    {"ograve", 0xF2},  {"oacute", 0xF3},  {"ugrave", 0xF9},  {"uacute", 0xFA},   {"Agrave", 0xC0},  {"Egrave", 0xC8},
    {"Eacute", 0xC9},  {"Igrave", 0xCC},  {"Ograve", 0xD2},  {"Ugrave", 0xD9},   {"ccedil", 0xE7},  {"ntilde", 0xF1},
    {"ouml", 0xF6},    {"uuml", 0xFC},    {"auml", 0xE4},    {"laquo", 0xAB},    {"raquo", 0xBB},   {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"ndash", 0x2013}, {"mdash", 0x2014},
    {"euro", 0x20AC},  {"deg", 0xB0},     {"times", 0xD7},   {"divide", 0xF7},   {"middot", 0xB7},  {"copy", 0xA9},
    {"reg", 0xAE},     {"sup2", 0xB2},    {"sup3", 0xB3},    {"frac12", 0xBD},   {"pi", 0x3C0},     {"shy", 0xAD},
};

// Resolves the entity that starts at s[i] ('&'); returns the characters it used, 0 when it is none.
size_t appendEntity(std::string& out, std::string_view s, size_t i) {
  const size_t semi = s.find(';', i + 1);
  if (semi == std::string_view::npos || semi - i > 12) return 0;
  const std::string_view body = s.substr(i + 1, semi - i - 1);
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string digits(body.substr(hex ? 2 : 1));
    if (digits.empty() || digits.size() > 8) return 0;
    char* end = nullptr;
    const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0') return 0;
    appendUtf8(out, static_cast<uint32_t>(std::min<unsigned long>(cp, 0x110000)));
    return semi - i + 1;
  }
  for (const NamedEntity& e : kEntities)
    if (body == e.name) {
      appendUtf8(out, e.codePoint);
      return semi - i + 1;
    }
  return 0;
}

}  // namespace

std::optional<InterchangeFormat> formatNamed(std::string_view name) {
  const std::string n = lowered(name);
  if (n == "aiken") return InterchangeFormat::Aiken;
  if (n == "gift") return InterchangeFormat::Gift;
  if (n == "moodle") return InterchangeFormat::Moodle;
  return std::nullopt;
}

std::optional<InterchangeFormat> formatOfFile(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  const std::string ext = lowered(path.substr(dot + 1));
  // "domande.gift.txt": how the formats' home platform names the GIFT files it writes.
  const std::string name = lowered(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  if (name.size() > 9 && name.ends_with(".gift.txt")) return InterchangeFormat::Gift;
  if (ext == "txt" || ext == "aiken") return InterchangeFormat::Aiken;
  if (ext == "gift") return InterchangeFormat::Gift;
  if (ext == "xml") return InterchangeFormat::Moodle;
  return std::nullopt;
}

bool looksLikeGift(std::string_view text) {
  for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    if (open > 0 && text[open - 1] == '\\') continue;
    const size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) return false;
    const std::string inside = lowered(detail::trimmed(text.substr(open + 1, close - open - 1)));
    if (inside.empty()) continue;
    if (inside[0] == '=' || inside[0] == '~' || inside[0] == '#') return true;
    const std::string word = inside.substr(0, inside.find_first_of(" \t\r\n#"));
    if (word == "t" || word == "f" || word == "true" || word == "false") return true;
  }
  return false;
}

ImportResult importQuestions(InterchangeFormat format, std::string_view text, const ImportSettings& settings) {
  switch (format) {
    case InterchangeFormat::Aiken:
      return importAiken(text, settings);
    case InterchangeFormat::Gift:
      return importGift(text, settings);
    case InterchangeFormat::Moodle:
      return importMoodle(text, settings);
  }
  return {};
}

std::string plainTextOfHtml(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      if (html.compare(i, 4, "<!--") == 0) {
        const size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      const size_t end = html.find('>', i + 1);
      if (end == std::string_view::npos) {  // a lone '<' is text
        out += c;
        ++i;
        continue;
      }
      const std::string tag = lowered(html.substr(i + 1, end - i - 1));
      if (tag.empty()) {
        i = end + 1;
        continue;
      }
      const bool closing = tag[0] == '/';
      const std::string name = tag.substr(closing, tag.find_first_of(" \t\r\n/>", 1) - closing);
      i = end + 1;
      if (!closing && (name == "script" || name == "style")) {  // what they hold is never shown
        const size_t close = lowered(html.substr(i)).find("</" + name);
        i = close == std::string::npos ? html.size() : i + close;
        continue;
      }
      // Line breaks and block ends separate words; inline tags (b, i, span) do not.
      static constexpr const char* kBreaking[] = {"br",    "p",  "div", "li", "ul", "ol", "tr", "td", "th",
                                                  "table", "h1", "h2",  "h3", "h4", "h5", "h6", "hr"};
      for (const char* b : kBreaking)
        if (name == b) out += ' ';
      continue;
    }
    if (c == '&') {
      if (const size_t used = appendEntity(out, html, i)) {
        i += used;
        continue;
      }
    }
    out += c;
    ++i;
  }
  std::string folded = detail::foldedSpaces(out);
  // A no-break space decoded above is a plain space already; keep the UTF-8 one too.
  for (size_t p; (p = folded.find("\xC2\xA0")) != std::string::npos;) folded.replace(p, 2, " ");
  return detail::foldedSpaces(folded);
}

}  // namespace cc
