// Writes shared Question records as question-file text, line by line.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "quiz/question_file.h"

namespace cc {
namespace {

constexpr bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void appendCharRef(std::string& out, char c) {
  out += "&#";
  out += std::to_string(static_cast<unsigned char>(c));
  out += ';';
}

// The XML escapes, plus what a reader would otherwise change: a carriage
// return (line ends are normalised), tabs and line feeds inside attributes
// (normalised to spaces), and a text of white space only (dropped), whose
// first character is written as a reference.
void appendEscaped(std::string& out, std::string_view s, bool attribute) {
  size_t i = 0;
  if (!s.empty() && std::all_of(s.begin(), s.end(), isXmlSpace) && !attribute) {
    appendCharRef(out, s[0]);
    i = 1;
  }
  size_t run = i;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    const char* escape = nullptr;
    switch (c) {
      case '&':
        escape = "&amp;";
        break;
      case '<':
        escape = "&lt;";
        break;
      case '>':
        escape = "&gt;";
        break;
      case '"':
        escape = attribute ? "&quot;" : nullptr;
        break;
      case '\r':
        escape = "&#13;";
        break;
      case '\n':
        escape = attribute ? "&#10;" : nullptr;
        break;
      case '\t':
        escape = attribute ? "&#9;" : nullptr;
        break;
      default:
        break;
    }
    if (!escape) continue;
    out.append(s.data() + run, i - run);
    out += escape;
    run = i + 1;
  }
  out.append(s.data() + run, s.size() - run);
}

// Whole numbers as plain digits, others in their shortest exact form.
void appendNumber(std::string& out, float v) {
  char buf[64];
  std::to_chars_result r;
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e18f) {
    long long n = static_cast<long long>(v);
    // 2147483647 read as a float is 2^31, which a reader refuses as beyond 32
    // bits; the largest 32-bit number reads back as that very float.
    if (n == 2147483648LL) n = 2147483647LL;
    r = std::to_chars(buf, buf + sizeof buf, n);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v);
  }
  out.append(buf, r.ptr);
}

// The web address when there is one, else the resource's name; empty: none.
template <class Resource>
bool reference(const RecordText& url, const Resource& resource, std::string_view& out) {
  if (!url.empty()) {
    out = url;
    return true;
  }
  if (resource) {
    out = resource->name;
    return true;
  }
  return false;
}

template <class Resource>
void appendMediaAttribute(std::string& out, const char* attribute, const RecordText& url, const Resource& resource) {
  std::string_view value;
  if (!reference(url, resource, value)) return;
  out += ' ';
  out += attribute;
  out += "=\"";
  appendEscaped(out, value, true);
  out += '"';
}

template <class Resource>
void appendMediaLine(std::string& out, const char* element, const RecordText& url, const Resource& resource) {
  std::string_view value;
  if (!reference(url, resource, value)) return;
  out += "    <";
  out += element;
  out += '>';
  appendEscaped(out, value, false);
  out += "</";
  out += element;
  out += ">\n";
}

void appendQuestion(std::string& out, const Question& q) {
  out += "  <record>\n    <Question>";
  appendEscaped(out, q.question, false);
  out += "</Question>\n";
  appendMediaLine(out, "Image", q.imageURL, q.image);
  appendMediaLine(out, "Sound", q.soundURL, q.sound);
  out += "    <Answers>\n";
  char number[16];
  for (size_t n = 1; n <= q.answers.size(); ++n) {
    const Answer& a = q.answers[n - 1];
    const std::string_view digits(number,
                                  static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number));
    out += "      <Answer";
    out += digits;
    appendMediaAttribute(out, "image", a.imageURL, a.image);
    appendMediaAttribute(out, "sound", a.soundURL, a.sound);
    out += a.isCorrect ? " correct=\"true\">" : " correct=\"false\">";
    appendEscaped(out, a.answer, false);
    out += "</Answer";
    out += digits;
    out += ">\n";
  }
  out += "    </Answers>\n    <Followup";
  appendMediaAttribute(out, "image", q.followupImageURL, q.followupImage);
  appendMediaAttribute(out, "sound", q.followupSoundURL, q.followupSound);
  out += '>';
  appendEscaped(out, q.followup, false);
  out += "</Followup>\n    <Bonus>";
  appendNumber(out, q.bonus);
  out += "</Bonus>\n    <Time>";
  appendNumber(out, q.time);
  out += "</Time>\n  </record>\n";
}

}  // namespace

std::string SaveXml(const QuestionArray& questions) {
  std::string out;
  out.reserve(128 + questions.size() * 384);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  for (const QuestionRef& q : questions)
    if (q) appendQuestion(out, *q);
  out += "</data-set>\n";
  return out;
}

std::string SaveXml(const QuestionList& questions) {
  return questions ? SaveXml(*questions) : SaveXml(QuestionArray{});
}

}  // namespace cc
