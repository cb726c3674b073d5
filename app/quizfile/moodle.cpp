// Moodle XML: <quiz> with <question type="multichoice"> and <question type="truefalse">.
//
//   <question type="multichoice">
//     <questiontext format="html"><text><![CDATA[<p>Quale bandiera è questa? <img
//     src="@@PLUGINFILE@@/it.png"></p>]]></text>
//       <file name="it.png" path="/" encoding="base64">iVBORw0...</file></questiontext>
//     <generalfeedback><text>Il tricolore.</text></generalfeedback>
//     <answer fraction="100"><text>Italia</text></answer>
//     <answer fraction="0"><text>Irlanda</text></answer>
//   </question>
#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "app/quizfile/interchange_internal.h"
#include "quiz/text_position.h"

namespace cc {
namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// All the text of an element: its text and CDATA children together.
std::string textOf(pugi::xml_node n) {
  std::string out;
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return out;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A name that is safe to create beside the output: the last part of `name`,
// letters, digits, '.', '-' and '_' only, never hidden, never empty.
std::string safeFileName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (char c : name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    out += plain ? c : '_';
  }
  // Cut to its last 100 characters first: the cut may leave a dot in front.
  if (out.size() > 100) out.erase(0, out.size() - 100);
  while (!out.empty() && out[0] == '.') out.erase(0, 1);
  return out.empty() ? std::string("immagine") : out;
}

// The src of the first <img> in an HTML text; empty when none.
std::string firstImageSource(std::string_view html) {
  const std::string low = lowered(html);
  const size_t img = low.find("<img");
  if (img == std::string::npos) return {};
  const size_t end = low.find('>', img);
  const size_t src = low.find("src", img);
  if (src == std::string::npos || (end != std::string::npos && src > end)) return {};
  size_t at = low.find_first_not_of(" \t\r\n", src + 3);
  if (at == std::string::npos || low[at] != '=') return {};
  at = low.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string::npos) return {};
  const char quote = html[at];
  if (quote == '"' || quote == '\'') {
    const size_t close = html.find(quote, at + 1);
    return close == std::string::npos ? std::string() : std::string(html.substr(at + 1, close - at - 1));
  }
  const size_t close = html.find_first_of(" \t\r\n>", at);
  return std::string(html.substr(at, close == std::string_view::npos ? std::string_view::npos : close - at));
}

struct Reader {
  const ImportSettings& settings;
  ImportResult& result;
  TextPositions& positions;
  std::map<std::string, std::string> written;  // safe name -> bytes, of the files kept so far

  int lineOf(pugi::xml_node n) {
    const ptrdiff_t offset = n.offset_debug();
    return offset < 0 ? 0 : positions.at(static_cast<size_t>(offset)).line;
  }

  void skip(pugi::xml_node q, std::string why, bool error = false) {
    result.problems.push_back({error, lineOf(q), 0, std::move(why)});
    ++result.skipped;
  }

  // The text of a <questiontext>, <answer> or <generalfeedback> as the game shows it.
  // A format mark at its start ("[plain]", left by a GIFT import) says more than the attribute.
  static std::string shownText(pugi::xml_node holder) {
    const std::string raw = textOf(holder.child("text"));
    const std::string format = holder.attribute("format").as_string("html");
    std::string_view text = raw;
    const detail::TextFormat f = detail::takeFormatMark(
        text, format == "plain_text" || format == "markdown" ? detail::TextFormat::Plain : detail::TextFormat::Html);
    if (f != detail::TextFormat::Html) return detail::foldedSpaces(text);
    return plainTextOfHtml(text);
  }

  // Base64 as exporters write it, line breaks allowed; false when it is not.
  static bool decoded(std::string_view encoded, std::string& bytes) {
    bytes.assign(encoded.size() * 3 / 4 + 3, '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), encoded.data(), encoded.size(),
                          " \t\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
      return false;
    bytes.resize(length);
    return true;
  }

  // The older way of a question's picture: <image> names it (a web address, or
  // a file name) and <image_base64> carries its bytes. Returns the web address, or sets `picture`.
  std::string olderPictureOf(pugi::xml_node q, Picture& picture) {
    const std::string name(detail::trimmed(textOf(q.child("image"))));
    const std::string encoded = textOf(q.child("image_base64"));
    if (name.empty() && detail::trimmed(encoded).empty()) return {};
    if (detail::trimmed(encoded).empty()) {
      if (name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0) return name;
      result.problems.push_back(
          {false, lineOf(q.child("image")), 0, "the picture " + name + " is not in the file: left out"});
      return {};
    }
    std::string bytes;
    if (!decoded(encoded, bytes)) {
      result.problems.push_back(
          {false, lineOf(q.child("image_base64")), 0, "the picture " + name + " is not valid base64: left out"});
      return {};
    }
    auto data = std::make_shared<PictureData>();
    data->name = keep(safeFileName(name.empty() ? "immagine.png" : name), std::move(bytes));
    picture = std::move(data);
    return {};
  }

  // The picture a text shows: an embedded file (kept as a file beside the
  // output), a web address, or none. Returns the web address, or sets `picture`.
  std::string pictureOf(pugi::xml_node holder, Picture& picture) {
    const std::string src = firstImageSource(textOf(holder.child("text")));
    if (src.empty()) return {};
    if (src.rfind("http://", 0) == 0 || src.rfind("https://", 0) == 0) return src;
    constexpr std::string_view kPluginFile = "@@PLUGINFILE@@/";
    if (src.rfind(kPluginFile, 0) != 0) return {};
    const std::string wanted = percentDecoded(std::string_view(src).substr(kPluginFile.size()));
    for (pugi::xml_node file : holder.children("file")) {
      const std::string path = std::string(file.attribute("path").as_string("/")) + file.attribute("name").as_string();
      if (file.attribute("name").as_string() != wanted && path != "/" + wanted) continue;
      std::string bytes;
      if (!decoded(textOf(file), bytes)) {
        result.problems.push_back({false, lineOf(file), 0, "the picture " + wanted + " is not valid base64: left out"});
        return {};
      }
      auto data = std::make_shared<PictureData>();
      data->name = keep(safeFileName(wanted), std::move(bytes));
      picture = std::move(data);
      return {};
    }
    result.problems.push_back({false, lineOf(holder), 0, "the picture " + wanted + " is not in the file: left out"});
    return {};
  }

  // Keeps a file under a name no other file with other bytes has; returns that name.
  std::string keep(const std::string& name, std::string bytes) {
    std::string unique = name;
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    for (int n = 2;; ++n) {
      const auto it = written.find(unique);
      if (it == written.end()) break;
      if (it->second == bytes) return unique;  // the same picture again
      unique = stem + "-" + std::to_string(n) + ext;
    }
    written.emplace(unique, bytes);
    result.files.push_back({unique, std::move(bytes)});
    return unique;
  }

  void read(pugi::xml_node q) {
    const std::string type = q.attribute("type").as_string();
    if (type == "category") return;  // where the questions file themselves in the course
    if (type != "multichoice" && type != "truefalse")
      return skip(q, "a question of type \"" + type + "\": not a kind the game plays");
    QuestionRef question = detail::newQuestion(shownText(q.child("questiontext")), settings);
    if (question->question.empty()) return skip(q, "the question has no text", true);
    question->imageURL = pictureOf(q.child("questiontext"), question->image);
    if (!question->image && question->imageURL.empty()) question->imageURL = olderPictureOf(q, question->image);
    question->followup = shownText(q.child("generalfeedback"));
    question->followupImageURL = pictureOf(q.child("generalfeedback"), question->followupImage);

    int right = 0;
    std::vector<std::pair<pugi::xml_node, std::string>> partial;  // answers with part of the points
    for (pugi::xml_node a : q.children("answer")) {
      const double fraction = std::strtod(a.attribute("fraction").as_string("0"), nullptr);
      Answer answer = detail::newAnswer(shownText(a), fraction >= 100);
      if (type == "multichoice" && fraction > 0 && fraction < 100) partial.emplace_back(a, std::string(answer.answer));
      right += answer.isCorrect;
      if (type == "multichoice") {
        if (answer.answer.empty() && !a.child("text").empty() && firstImageSource(textOf(a.child("text"))).empty())
          return skip(q, "an answer has no text", true);
        answer.imageURL = pictureOf(a, answer.image);
      }
      question->answers.push_back(std::move(answer));
    }
    if (type == "truefalse") {
      // Moodle writes the answers "true" and "false"; the game plays them as "Vero" and "Falso".
      bool trueIsRight = false;
      bool seen = false;
      for (pugi::xml_node a : q.children("answer")) {
        const std::string text = lowered(detail::trimmed(textOf(a.child("text"))));
        const bool isRight = std::strtod(a.attribute("fraction").as_string("0"), nullptr) >= 100;
        if (text == "true" && isRight) trueIsRight = true;
        if (text == "false" && isRight) trueIsRight = false;
        seen |= isRight && (text == "true" || text == "false");
      }
      if (!seen) return skip(q, "the true/false question names neither true nor false as right", true);
      question->answers = {detail::newAnswer("Vero", trueIsRight), detail::newAnswer("Falso", !trueIsRight)};
    } else if (right == 0 && !partial.empty()) {
      return skip(q, "the question has several right answers, which share the points (a fraction of " +
                         std::string(partial[0].first.attribute("fraction").as_string()) +
                         "); the game takes one right answer");
    } else if (right == 0) {
      return skip(q, "the question has no right answer (fraction=\"100\")");
    } else if (right > 1) {
      return skip(q, "the question has several right answers; the game takes one");
    } else if (question->answers.size() < 2) {
      return skip(q, "the question has fewer than two answers", true);
    } else {
      for (const auto& [a, text] : partial)
        result.problems.push_back({false, lineOf(a), 0,
                                   "the answer \"" + text + "\" earns part of the points (fraction " +
                                       a.attribute("fraction").as_string() + "): the game plays it as a wrong answer"});
      detail::fitShownAnswers(*question, lineOf(q), result);
    }
    result.questions.push_back(std::move(question));
  }
};

}  // namespace

ImportResult importMoodle(std::string_view text, const ImportSettings& settings) {
  ImportResult result;
  if (detail::refuseBadText(text, result)) return result;
  TextPositions positions(text);
  pugi::xml_document doc;
  // No DOCTYPE is followed and no entity is expanded beyond XML's own.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    const TextPosition p = positions.at(static_cast<size_t>(std::max<ptrdiff_t>(0, parsed.offset)));
    result.problems.push_back({true, p.line, p.column, std::string("not well-formed XML: ") + parsed.description()});
    return result;
  }
  const pugi::xml_node quiz = doc.child("quiz");
  if (!quiz) {
    result.problems.push_back({true, 1, 1, "not a Moodle XML file: its root element is not <quiz>"});
    return result;
  }
  Reader reader{settings, result, positions, {}};
  for (pugi::xml_node q : quiz.children("question")) reader.read(q);
  return result;
}

}  // namespace cc
