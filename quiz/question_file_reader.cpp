// Reads a question file into a fresh array of shared Question records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "quiz/question_file.h"
#include "quiz/question_file_internal.h"
#include "quiz/read_question.h"
#include "quiz/text_position.h"
#include "quiz/xml_characters.h"

namespace cc {
namespace {

using detail::equalsIgnoringCase;
using detail::isWebAddress;
using detail::parseWholeNumber;
using detail::resolveReference;
using detail::trim;

// What the game fetches of a web address: http:// and https:// only.
bool isFetchable(std::string_view reference) {
  auto scheme = [&](std::string_view s) {
    return reference.size() >= s.size() && equalsIgnoringCase(reference.substr(0, s.size()), s);
  };
  return scheme("http://") || scheme("https://");
}

// Sensible ranges for authors; values outside still read, with a warning.
constexpr float kLargestSensibleBonus = 10000;
constexpr float kShortestSensibleTime = 1, kLongestSensibleTime = 600;

// Node names are compared inline: every node's name is compared, and a call
// into the C library for each costs more than the comparison itself.
constexpr bool startsWith(const char* s, std::string_view prefix) {
  for (char c : prefix)
    if (*s++ != c) return false;  // a shorter s stops at its terminator
  return true;
}

constexpr bool named(const char* name, std::string_view expected) {
  return startsWith(name, expected) && name[expected.size()] == 0;
}

constexpr bool containsAnswer(const char* name) {
  for (; *name; ++name)
    if (*name == 'A' && startsWith(name, "Answer")) return true;
  return false;
}

// A node handle whose null test and comparison are inline: the library
// defines its own out of line, and the walks ask them for every node. The
// handle is one pointer, which the library shows to derived classes.
class XmlNode : public pugi::xml_node {
 public:
  XmlNode() = default;
  XmlNode(pugi::xml_node n) : pugi::xml_node(n) {}
  XmlNode first_child() const { return pugi::xml_node::first_child(); }
  XmlNode next_sibling() const { return pugi::xml_node::next_sibling(); }
  XmlNode parent() const { return pugi::xml_node::parent(); }
  explicit operator bool() const { return _root != nullptr; }
  bool operator!() const { return _root == nullptr; }
  bool operator==(const XmlNode& other) const { return _root == other._root; }
  bool operator!=(const XmlNode& other) const { return _root != other._root; }
};

bool isElement(XmlNode n) { return n.type() == pugi::node_element; }

// The element's whole text: its own leading text, then every text and CDATA
// node below it, in order.
void collectText(XmlNode element, std::string& out) {
  out.assign(element.value());
  for (XmlNode n = element.first_child(); n && n != element;) {
    const pugi::xml_node_type type = n.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_element) out.append(n.value());
    if (XmlNode c = n.first_child()) {
      n = c;
      continue;
    }
    while (n != element && !n.next_sibling()) n = n.parent();
    if (n != element) n = n.next_sibling();
  }
}

// Every element named "record", in document order. Stops at the first named
// node deeper than maxDepth (the root element has depth 0) and returns it.
XmlNode findRecords(const pugi::xml_document& doc, int maxDepth, std::vector<XmlNode>& records) {
  int depth = 0;
  for (XmlNode n = doc.first_child(); n;) {
    const char* name = n.name();  // empty for text and comments
    if (name[0] != 0) {
      if (depth >= maxDepth) return n;
      if (name[0] == 'r' && named(name, "record") && isElement(n)) records.push_back(n);
    }
    if (XmlNode child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    XmlNode next = n.next_sibling();
    while (!next && depth > 0) {
      n = n.parent();
      --depth;
      next = n.next_sibling();
    }
    n = next;
  }
  return {};
}

class RecordReader {
 public:
  RecordReader(std::string_view text, TextStore& store, const QuestionFileSettings& settings,
               const QuestionFileReadOptions& options, QuestionFileResult& result)
      : positions_(text), store_(store), settings_(settings), options_(options), result_(result) {}

  // False once an error stops the read (never with collectProblems).
  bool read(XmlNode record, Question& q) {
    XmlNode bonus, time;  // the elements given, for the range warnings
    for (XmlNode child = record.first_child(); child; child = child.next_sibling()) {
      // Only elements have these names, but processing instructions have names too.
      const char* name = child.name();
      switch (name[0]) {
        case 'Q':
          if (named(name, "Question") && isElement(child)) q.question = text(child);
          break;
        case 'I':
          if (named(name, "Image") && isElement(child)) picture(child, text(child), q.image, q.imageURL);
          break;
        case 'S':
          if (named(name, "Sound") && isElement(child)) sound(child, text(child), q.sound, q.soundURL);
          break;
        case 'F':
          if (named(name, "Followup") && isElement(child)) followup(child, q);
          break;
        case 'B':
          if (named(name, "Bonus") && isElement(child)) {
            if (!number(child, q.bonus)) return false;
            bonus = child;
          }
          break;
        case 'T':
          if (named(name, "Time") && isElement(child)) {
            if (!number(child, q.time)) return false;
            time = child;
          }
          break;
        case 'A':
          if (named(name, "Answers") && isElement(child) && !answers(child, q.answers)) return false;
          break;
        default:
          break;
      }
    }
    if (options_.collectProblems) {
      if (std::none_of(q.answers.begin(), q.answers.end(), [](const Answer& a) { return a.isCorrect; }))
        warn(record, "the question has no right answer");
      checkText(record, q.question);
      if (bonus && (q.bonus < 0 || q.bonus > kLargestSensibleBonus))
        warn(bonus, "the bonus " + std::string(trim(textOf(bonus))) + " is outside 0 to " +
                        std::to_string(int(kLargestSensibleBonus)) + " points");
      if (time && (q.time < kShortestSensibleTime || q.time > kLongestSensibleTime))
        warn(time, "the time " + std::string(trim(textOf(time))) + " is outside " +
                       std::to_string(int(kShortestSensibleTime)) + " to " + std::to_string(int(kLongestSensibleTime)) +
                       " seconds");
    }
    return true;
  }

  // Records an error; false when it stops the read.
  bool fail(QuestionFileStatus status, XmlNode at, std::string description) {
    TextPosition p = position(at);
    if (result_.status == QuestionFileStatus::Ok) {
      result_.status = status;
      result_.line = p.line;
      result_.column = p.column;
      result_.description = description;
    }
    if (options_.collectProblems) result_.problems.push_back({true, p.line, p.column, std::move(description)});
    return options_.collectProblems;
  }

 private:
  TextPosition position(XmlNode n) {
    ptrdiff_t offset = n.offset_debug();
    if (offset < 0) return {};
    // An element's offset is that of its name; point at its '<'.
    if (n.type() == pugi::node_element && offset > 0) --offset;
    return positions_.at(static_cast<size_t>(offset));
  }

  void warn(XmlNode at, std::string description) {
    TextPosition p = position(at);
    result_.problems.push_back({false, p.line, p.column, std::move(description)});
  }

  // The element's whole text, valid until the next call. Usually that is the
  // element's own value, which needs no copy.
  std::string_view textOf(XmlNode element) {
    if (!element.first_child()) return element.value();
    collectText(element, scratch_);
    return scratch_;
  }

  // The element's whole text as a record's text: usually the element's own
  // value, shared with the file's other texts; else the pieces joined.
  RecordText text(XmlNode element) {
    if (!element.first_child()) return shared(element.value());
    collectText(element, scratch_);
    return RecordText(std::string_view(scratch_));
  }

  RecordText shared(const char* value) { return store_.text(value, std::strlen(value)); }

  // The game asks once per text whether a question was asked; a repeated or
  // empty text makes records pass for one another.
  void checkText(XmlNode record, std::string_view text) {
    if (trim(text).empty()) {
      warn(record, "the question has no text");
      return;
    }
    const auto [it, first] = texts_.emplace(text, record);
    if (!first) warn(record, "the question text repeats the one at line " + std::to_string(position(it->second).line));
  }

  // Kept as an address (the game fetches http and https only and leaves anything else out).
  void address(XmlNode at, RecordText&& reference, RecordText& url) {
    if (options_.collectProblems && !isFetchable(reference))
      warn(at, "\"" + reference + "\" is not an http or https address; the game leaves it out");
    url = std::move(reference);
  }

  // A web address is checked as one; a resource the settings cannot find is a problem.
  template <class Value, class Find>
  void resource(XmlNode at, RecordText&& reference, std::string_view folder, const char* kind, const Find& find,
                Value& out, RecordText& url) {
    if (isWebAddress(reference)) return address(at, std::move(reference), url);
    const std::string path = resolveReference(std::move(reference), folder, find, out, url);
    if (!path.empty() && !out && options_.collectProblems)
      warn(at, std::string("no ") + kind + " \"" + path + "\" among the resources");
  }
  void picture(XmlNode at, RecordText&& reference, Picture& out, RecordText& url) {
    resource(at, std::move(reference), "Images/", "picture", settings_.resources.picture, out, url);
  }
  void sound(XmlNode at, RecordText&& reference, SoundClip& out, RecordText& url) {
    resource(at, std::move(reference), "Sounds/", "sound", settings_.resources.sound, out, url);
  }

  // The first image and the first sound attribute count, the image first.
  void followup(XmlNode element, Question& q) {
    q.followup = text(element);
    const char* image = nullptr;
    const char* sound = nullptr;
    for (pugi::xml_attribute at = element.first_attribute(); at; at = at.next_attribute()) {
      const char* name = at.name();
      if (!image && named(name, "image")) {
        image = at.value();
      } else if (!sound && named(name, "sound")) {
        sound = at.value();
      }
    }
    if (image) picture(element, shared(image), q.followupImage, q.followupImageURL);
    if (sound) this->sound(element, shared(sound), q.followupSound, q.followupSoundURL);
  }

  bool number(XmlNode element, float& out) {
    const std::string_view text = textOf(element);
    if (parseWholeNumber(text, out)) return true;
    return fail(QuestionFileStatus::BadNumber, element,
                std::string(element.name()) + " is not a whole number of 32 bits: \"" + std::string(text) + "\"");
  }

  bool answers(XmlNode element, std::vector<Answer>& out) {
    // Leading text is the element's value, yet it is a child node of its own.
    const size_t leadingText = element.value()[0] != 0 ? 1 : 0;
    children_.clear();
    for (XmlNode child = element.first_child(); child; child = child.next_sibling()) children_.push_back(child);
    out.clear();
    out.resize(leadingText + children_.size());
    for (size_t k = 0; k < children_.size(); ++k) {
      const XmlNode child = children_[k];
      if (!containsAnswer(child.name()) || !isElement(child)) continue;
      const int i = static_cast<int>(leadingText + k);
      Answer& a = out[leadingText + k];
      a.answer = text(child);
      for (pugi::xml_attribute at = child.first_attribute(); at; at = at.next_attribute()) {
        const char* name = at.name();
        if (named(name, "correct")) {
          if (!correct(child, at.value(), a.isCorrect)) return false;
        } else if (named(name, "image")) {
          picture(child, shared(at.value()), a.image, a.imageURL);
        } else if (named(name, "sound")) {
          sound(child, shared(at.value()), a.sound, a.soundURL);
        }
      }
      if (options_.answerSlots >= 0 && i >= options_.answerSlots) {
        result_.largestOverflow = std::max(result_.largestOverflow, i);
        if (options_.collectProblems)
          warn(child, "answer at position " + std::to_string(i + 1) + " has no answer slot (the game has " +
                          std::to_string(options_.answerSlots) + ")");
      }
    }
    return true;
  }

  // Repeated attributes are applied in order: the last one wins.
  bool correct(XmlNode at, const char* value, bool& out) {
    const std::string_view v = trim(value);
    if (equalsIgnoringCase(v, "true")) {
      out = true;
    } else if (equalsIgnoringCase(v, "false")) {
      out = false;
    } else {
      return fail(QuestionFileStatus::BadCorrect, at,
                  "correct is neither true nor false: \"" + std::string(value) + "\"");
    }
    return true;
  }

  TextPositions positions_;
  TextStore& store_;
  const QuestionFileSettings& settings_;
  const QuestionFileReadOptions& options_;
  QuestionFileResult& result_;
  std::string scratch_;
  std::vector<XmlNode> children_;                   // of the Answers element being read
  std::unordered_map<std::string, XmlNode> texts_;  // question texts seen, with the first record of each
};

}  // namespace

QuestionFileResult readQuestionFile(std::string_view xmlText, const QuestionList& current, bool append,
                                    const QuestionFileSettings& settings, const QuestionFileReadOptions& options) {
  return detail::readQuestionFile(xmlText, current, append, settings, options, true, nullptr);
}

QuestionFileResult detail::readQuestionFile(std::string_view xmlText, const QuestionList& current, bool append,
                                            const QuestionFileSettings& settings,
                                            const QuestionFileReadOptions& options, bool allowPlain,
                                            QuestionFileReader* used) {
  if (used) *used = QuestionFileReader::General;
  QuestionFileResult result;
  auto refuse = [&](QuestionFileStatus status, TextPosition at, std::string description) {
    result.status = status;
    result.line = at.line;
    result.column = at.column;
    result.description = std::move(description);
    if (options.collectProblems) result.problems.push_back({true, at.line, at.column, result.description});
    return result;
  };

  if (xmlText.size() > settings.maxBytes)
    return refuse(QuestionFileStatus::TooLarge, {},
                  "the file has " + std::to_string(xmlText.size()) + " bytes, more than the limit of " +
                      std::to_string(settings.maxBytes));

  // Entities declared in a DOCTYPE are never expanded and nothing outside the
  // text is ever fetched: the parser knows only the five predefined escapes
  // and character references.
  // The parser works in place on a copy of the text, which then holds the
  // records' texts (a file in another encoding is converted into the
  // parser's own buffer, and its texts are copied out).
  TextStore store(xmlText.size());
  if (!xmlText.empty()) std::memcpy(store.data(), xmlText.data(), xmlText.size());
  const size_t start = append && current ? current->size() : 0;

  // The plain reader first (it reports no problems: authoring checks take
  // the general one). When it gives up, the general reader starts afresh.
  if (allowPlain && !options.collectProblems) {
    auto list = std::make_shared<QuestionArray>();
    list->reserve(start + xmlText.size() / 512);
    if (start > 0) list->assign(current->begin(), current->end());
    size_t records = 0;
    int largestOverflow = -1;
    if (detail::readPlainQuestionFile(store, xmlText.size(), settings, options, *list, records, largestOverflow)) {
      if (used) *used = QuestionFileReader::Plain;
      result.questionCount = records;
      result.largestOverflow = largestOverflow;
      result.questions = std::move(list);
      return result;
    }
    list.reset();
    if (!xmlText.empty()) std::memcpy(store.data(), xmlText.data(), xmlText.size());  // it decoded in place
  }

  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(store.data(), xmlText.size(), detail::questionFileParseFlags);
  if (!parsed) {
    TextPositions positions(xmlText);
    return refuse(QuestionFileStatus::NotWellFormed,
                  positions.at(static_cast<size_t>(std::max<ptrdiff_t>(0, parsed.offset))),
                  std::string("not well-formed XML: ") + parsed.description());
  }

  // The parser takes any byte and turns &#0; into an end of text; such a file
  // would read short and be written back as XML that other readers refuse.
  // (Files in another encoding come converted, and are judged by the parser.)
  if (parsed.encoding == pugi::encoding_utf8)
    if (const auto unfit = findUnfitCharacter(xmlText)) {
      TextPositions positions(xmlText);
      return refuse(QuestionFileStatus::BadCharacter, positions.at(unfit->offset), unfit->description);
    }

  std::vector<XmlNode> records;
  if (const XmlNode tooDeep = findRecords(doc, settings.maxDepth, records)) {
    TextPositions positions(xmlText);
    ptrdiff_t offset = tooDeep.offset_debug();
    return refuse(QuestionFileStatus::TooDeep,
                  offset > 0 ? positions.at(static_cast<size_t>(offset - 1)) : TextPosition{},
                  "elements are nested deeper than " + std::to_string(settings.maxDepth) + " levels");
  }
  result.questionCount = records.size();

  auto list = std::make_shared<QuestionArray>();
  list->reserve(start + records.size());
  if (start > 0) list->assign(current->begin(), current->end());

  RecordReader reader(xmlText, store, settings, options, result);
  for (XmlNode record : records) {
    auto q = newReadQuestion();
    if (!reader.read(record, *q)) break;
    list->push_back(std::move(q));
  }
  if (result.status != QuestionFileStatus::Ok) {
    result.largestOverflow = -1;
    return result;
  }
  result.questions = std::move(list);
  return result;
}

QuestionFileResult LoadXml(QuestionList& questions, QuestionList& questionsTemp, std::string_view xmlText, bool append,
                           const QuestionFileSettings& settings, const QuestionFileReadOptions& options) {
  QuestionFileResult result = readQuestionFile(xmlText, questions, append, settings, options);
  if (result) {
    questionsTemp = result.questions;
    questions = questionsTemp;
  }
  return result;
}

}  // namespace cc
