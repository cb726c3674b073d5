// The plain question-file reader: the usual files in one pass, no tree.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/text/utf8.h"
#include "quiz/question_file.h"
#include "quiz/question_file_internal.h"
#include "quiz/read_question.h"
#include "quiz/xml_characters.h"

namespace cc {
namespace {

using detail::equalsIgnoringCase;
using detail::parseWholeNumber;
using detail::resolveReference;
using detail::trim;

void pictureReference(const QuestionFileSettings& settings, RecordText&& reference, Picture& out, RecordText& url) {
  resolveReference(std::move(reference), "Images/", settings.resources.picture, out, url);
}

void soundReference(const QuestionFileSettings& settings, RecordText&& reference, SoundClip& out, RecordText& url) {
  resolveReference(std::move(reference), "Sounds/", settings.resources.sound, out, url);
}

// The bytes the plain reader tells apart, by table.
struct PlainBytes {
  bool nameStart[256] = {}, name[256] = {}, space[256] = {};
  // Bytes of text or of an attribute value that need a look of their own:
  // markup, escapes, carriage returns, other control characters (the end of
  // the text too) and every byte of a character beyond ASCII, which must be
  // UTF-8 that XML can hold.
  bool stop[256] = {};
  // The same in an attribute value, with both quotes, tabs and line feeds
  // (which become spaces there).
  bool valueStop[256] = {};
  constexpr PlainBytes() {
    for (int c = 0; c < 256; ++c) {
      nameStart[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
      name[c] = nameStart[c] || (c >= '0' && c <= '9') || c == '-' || c == '.';
      space[c] = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      stop[c] = c < 0x20 ? c != '\t' && c != '\n' : c >= 0x80 || c == '<' || c == '&';
      valueStop[c] = stop[c] || c == '"' || c == '\'' || c == '\t' || c == '\n';
    }
  }
};
constexpr PlainBytes kBytes{};

// Question files as the game writes them and as most authors do: one UTF-8
// root element, elements with attributes and text, the five predefined
// escapes and character references, and at most a declaration before the
// root. The plain reader decodes the texts in place in the store, as the
// parser would, and fills the records in the same pass, with no tree.
//
// It reads only what it is sure of: anything else (comments, CDATA,
// processing instructions, a DOCTYPE, a byte-order mark or another encoding,
// names beyond ASCII, '<' in an attribute value, elements nested inside a
// record's parts, records inside records, text or elements after the root, an
// escape the parser would keep as it is) and every error (malformed XML,
// bytes that are not UTF-8 or characters XML cannot hold, a bad number or
// flag, too deep a nesting) make it give up, and the general reader, which
// builds the parser's tree, reads the file from the start and reports what it
// finds. For the files it reads, it gives what the general reader gives: the
// same records, counts and overflow (a table test and the fuzz target hold
// the two to that).
class PlainReader {
 public:
  PlainReader(TextStore& store, size_t size, const QuestionFileSettings& settings,
              const QuestionFileReadOptions& options, QuestionArray& list, int& largestOverflow)
      : s_(store.data()),
        end_(store.data() + size),
        store_(store),
        settings_(settings),
        options_(options),
        list_(list),
        largestOverflow_(largestOverflow) {}

  bool read() {
    if (!declaration()) return false;
    skipSpace();
    if (*s_ != '<' || !element(0)) return false;
    skipSpace();
    return s_ == end_;  // nothing but white space after the root
  }

  size_t records() const { return records_; }

 private:
  static bool isNameStart(char c) { return kBytes.nameStart[static_cast<unsigned char>(c)]; }
  static bool isNameChar(char c) { return kBytes.name[static_cast<unsigned char>(c)]; }
  static bool isXmlSpace(char c) { return kBytes.space[static_cast<unsigned char>(c)]; }
  static bool isStop(char c) { return kBytes.stop[static_cast<unsigned char>(c)]; }
  static bool isValueStop(char c) { return kBytes.valueStop[static_cast<unsigned char>(c)]; }

  // The first byte of an attribute value from p on that needs a look.
  static char* skipValue(char* p) {
    for (;; p += 4) {
      if (isValueStop(p[0])) return p;
      if (isValueStop(p[1])) return p + 1;
      if (isValueStop(p[2])) return p + 2;
      if (isValueStop(p[3])) return p + 3;
    }
  }
  // Names and white space are scanned four bytes a step (the loop's own
  // test once per four); a scan stops at the store's terminator at the latest,
  // and its padding lets the step read past it.
  static char* skipName(char* p) {
    for (;; p += 4) {
      if (!isNameChar(p[0])) return p;
      if (!isNameChar(p[1])) return p + 1;
      if (!isNameChar(p[2])) return p + 2;
      if (!isNameChar(p[3])) return p + 3;
    }
  }

  // The loops move a local cursor: the bytes they read and write could be the
  // cursor's own as far as the compiler knows, which would keep it in memory.
  void skipSpace() {
    char* p = s_;
    for (;; p += 4) {
      if (!isXmlSpace(p[0])) break;
      if (!isXmlSpace(p[1])) {
        p += 1;
        break;
      }
      if (!isXmlSpace(p[2])) {
        p += 2;
        break;
      }
      if (!isXmlSpace(p[3])) {
        p += 3;
        break;
      }
    }
    s_ = p;
  }

  bool starts(std::string_view prefix) const {
    return size_t(end_ - s_) >= prefix.size() && std::memcmp(s_, prefix.data(), prefix.size()) == 0;
  }

  // The declarations the game and most tools write; none names another encoding.
  bool declaration() {
    for (std::string_view d :
         {std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
          std::string_view("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string_view("<?xml version=\"1.0\"?>")})
      if (starts(d)) {
        s_ += d.size();
        return true;
      }
    return !starts("<?") && !starts("\xEF\xBB\xBF");
  }

  // At '<' of a start tag: the name, its attributes (each handed to `attribute`
  // with its value decoded in place when `decode`), and whether the tag closes
  // itself. After it, s_ is past the tag.
  struct Tag {
    std::string_view name;
    bool empty = false;
  };

  template <class OnAttribute>
  bool startTag(Tag& tag, bool decode, OnAttribute&& attribute) {
    ++s_;  // '<'
    const char* name = s_;
    if (!isNameStart(*s_)) return false;
    s_ = skipName(s_);
    tag.name = std::string_view(name, size_t(s_ - name));
    for (;;) {
      const bool spaced = isXmlSpace(*s_);
      skipSpace();
      if (*s_ == '>') {
        ++s_;
        return true;
      }
      if (*s_ == '/') {
        if (s_[1] != '>') return false;
        s_ += 2;
        tag.empty = true;
        return true;
      }
      if (!spaced || !isNameStart(*s_)) return false;
      const char* attrName = s_;
      s_ = skipName(s_);
      const std::string_view an(attrName, size_t(s_ - attrName));
      skipSpace();
      if (*s_ != '=') return false;
      ++s_;
      skipSpace();
      const char quote = *s_;
      if (quote != '"' && quote != '\'') return false;
      char* value = ++s_;
      char* w = value;
      for (;;) {
        char* plain = skipValue(s_);
        if (w != s_) std::memmove(w, s_, size_t(plain - s_));
        w += plain - s_;
        s_ = plain;
        const char c = *s_;
        if (c == quote) break;
        if (c == '"' || c == '\'' || c == '\t' || c == '\n') {
          *w++ = c == '\t' || c == '\n' ? ' ' : c;  // white space in attributes is normalised to spaces
          ++s_;
        } else if (c == '<' || !special(w, ' ')) {
          return false;
        }
      }
      ++s_;
      *w = 0;
      if (decode && !attribute(an, value, size_t(w - value))) return false;
      if (!isXmlSpace(*s_) && *s_ != '>' && *s_ != '/') return false;
    }
  }

  // At '&': decodes one escape to w; false for any the plain reader does not know.
  bool escape(char*& w) {
    const char* r = s_ + 1;
    auto named = [&](std::string_view n, char c) {
      if (size_t(end_ - r) < n.size() || std::memcmp(r, n.data(), n.size()) != 0) return false;
      *w++ = c;
      s_ = const_cast<char*>(r) + n.size();
      return true;
    };
    switch (*r) {
      case 'a':
        return named("amp;", '&') || named("apos;", '\'');
      case 'l':
        return named("lt;", '<');
      case 'g':
        return named("gt;", '>');
      case 'q':
        return named("quot;", '"');
      case '#':
        break;
      default:
        return false;
    }
    ++r;
    const bool hex = *r == 'x';
    if (hex) ++r;
    uint32_t value = 0;
    const char* digits = r;
    for (;; ++r) {
      const char c = *r;
      uint32_t d;
      if (c >= '0' && c <= '9') {
        d = uint32_t(c - '0');
      } else if (hex && c >= 'a' && c <= 'f') {
        d = uint32_t(c - 'a' + 10);
      } else if (hex && c >= 'A' && c <= 'F') {
        d = uint32_t(c - 'A' + 10);
      } else {
        break;
      }
      value = value * (hex ? 16 : 10) + d;
      if (value > 0x10FFFF) return false;
    }
    if (r == digits || *r != ';' || !xmlCanHold(value)) return false;
    w = utf8::write(w, value);  // never longer than the reference it replaces
    s_ = const_cast<char*>(r) + 1;
    return true;
  }

  // At a byte that needs a look, other than '<': decodes what starts there to
  // w. A carriage return (and a line feed after it) becomes `lineEnd`. False
  // when the plain reader gives up: an escape it does not know, a control
  // character, bytes that are not UTF-8 or a character XML cannot hold.
  bool special(char*& w, char lineEnd) {
    const auto c = static_cast<unsigned char>(*s_);
    if (c == '&') return escape(w);
    if (c == '\r') {
      *w++ = lineEnd;
      ++s_;
      if (*s_ == '\n') ++s_;
      return true;
    }
    if (c < 0x80) return false;
    const size_t n = fitSequenceLength(std::string_view(s_, size_t(end_ - s_)), 0);
    if (n == 0) return false;
    if (w != s_) std::memmove(w, s_, n);
    w += n;
    s_ += n;
    return true;
  }

  // The text from s_ to the next markup, decoded in place (escapes, line
  // ends); s_ ends at that '<'. Empty when the text is only white space, which
  // the parser drops.
  bool text(const char*& out, size_t& size) {
    char* start = s_;
    skipSpace();
    if (*s_ == '<') {
      out = "";
      size = 0;
      return true;
    }
    s_ = start;
    char* w = start;
    for (;;) {
      char* plain = findStop(s_);
      if (w != s_) std::memmove(w, s_, size_t(plain - s_));
      w += plain - s_;
      s_ = plain;
      if (*s_ == '<') break;
      if (!special(w, '\n')) return false;
    }
    out = start;
    size = size_t(w - start);
    pendingTerminator_ = w;  // written once the '<' at s_ has been passed
    return true;
  }

  // Skips text up to the next markup without keeping it (text outside the
  // parts of a record plays no part), checking it as text() would.
  bool skipText() {
    for (;;) {
      s_ = findStop(s_);
      if (*s_ == '<') return true;
      char* w = s_;
      if (!special(w, '\n')) return false;
    }
  }

  // The first byte from p on that needs a look (see PlainBytes::stop), four
  // bytes a step: most texts are short, and a step ahead of the stop stays
  // inside the store's padding.
  static char* findStop(char* p) {
    for (;; p += 4) {
      if (isStop(p[0])) return p;
      if (isStop(p[1])) return p + 1;
      if (isStop(p[2])) return p + 2;
      if (isStop(p[3])) return p + 3;
    }
  }

  // Whether the characters at a begin with b. Both lie in the store, whose
  // padding lets eight bytes be read past either; names of up to eight
  // characters, most of them, are compared at once.
  static bool sameChars(const char* a, std::string_view b) {
    if (std::endian::native == std::endian::little && b.size() <= 8) {
      uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b.data(), 8);
      const uint64_t mask = b.size() == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * b.size())) - 1;
      return ((x ^ y) & mask) == 0;  // little-endian: the first bytes are the low ones
    }
    for (char c : b)
      if (*a++ != c) return false;
    return true;
  }

  void terminate() {
    if (pendingTerminator_) {
      *pendingTerminator_ = 0;
      pendingTerminator_ = nullptr;
    }
  }

  // At '<' of "</name>": past it.
  bool endTag(std::string_view name) {
    if (s_[1] != '/') return false;
    s_ += 2;
    if (size_t(end_ - s_) < name.size() || !sameChars(s_, name)) return false;
    s_ += name.size();
    if (isNameChar(*s_)) return false;
    skipSpace();
    if (*s_ != '>') return false;
    ++s_;
    return true;
  }

  // Deeper files go to the general reader, which walks without recursion.
  bool depthAllowed(int depth) const { return depth < settings_.maxDepth && depth < 256; }

  // An element outside any record, at s_ ('<'), at the given depth.
  bool element(int depth) {
    if (!depthAllowed(depth)) return false;
    if (s_[1] == '!' || s_[1] == '?' || s_[1] == '/') return false;
    Tag tag;
    if (!startTag(tag, false, [](std::string_view, const char*, size_t) { return true; })) return false;
    if (tag.name == "record") return record(tag, depth);
    if (tag.empty) return true;
    for (;;) {
      if (!skipText()) return false;
      if (s_[1] == '/') return endTag(tag.name);
      if (!element(depth + 1)) return false;
    }
  }

  // The text of a part of a record up to its end tag; no elements inside.
  bool partView(const Tag& tag, std::string_view& out) {
    out = {};
    if (tag.empty) return true;
    const char* t;
    size_t n;
    if (!text(t, n)) return false;
    if (!endTag(tag.name)) return false;
    terminate();
    out = std::string_view(t, n);
    return true;
  }

  // The same as a record's text, sharing the store's characters.
  bool partText(const Tag& tag, RecordText& out) {
    std::string_view t;
    if (!partView(tag, t)) return false;
    out = store_.text(t.data(), t.size());
    return true;
  }

  // Any element inside a record that the reader does not use: text only.
  bool skipPart(const Tag& tag) {
    if (tag.empty) return true;
    if (!skipText()) return false;
    return endTag(tag.name);
  }

  bool record(const Tag& tag, int depth) {
    list_.push_back(newReadQuestion());
    ++records_;
    Question& q = *list_.back();
    if (tag.empty) return true;
    for (;;) {
      if (!skipText()) return false;
      if (s_[1] == '/') return endTag(tag.name);
      if (s_[1] == '!' || s_[1] == '?') return false;
      if (!depthAllowed(depth + 1)) return false;
      Tag part;
      const char* image = nullptr;
      const char* sound = nullptr;
      size_t imageSize = 0, soundSize = 0;
      bool isFollowup = false;
      // Only the follow-up's attributes are used: the first image and the first sound.
      const char* at = s_ + 1;
      isFollowup = size_t(end_ - at) > 8 && std::memcmp(at, "Followup", 8) == 0 && !isNameChar(at[8]);
      if (!startTag(part, isFollowup, [&](std::string_view name, const char* value, size_t size) {
            if (!image && name == "image") {
              image = value;
              imageSize = size;
            } else if (!sound && name == "sound") {
              sound = value;
              soundSize = size;
            }
            return true;
          }))
        return false;
      const std::string_view name = part.name;
      bool ok = true;
      if (name == "Question") {
        ok = partText(part, q.question);
      } else if (name == "Image") {
        RecordText t;
        ok = partText(part, t);
        if (ok) pictureReference(settings_, std::move(t), q.image, q.imageURL);
      } else if (name == "Sound") {
        RecordText t;
        ok = partText(part, t);
        if (ok) soundReference(settings_, std::move(t), q.sound, q.soundURL);
      } else if (isFollowup) {
        ok = partText(part, q.followup);
        if (ok && image)
          pictureReference(settings_, store_.text(image, imageSize), q.followupImage, q.followupImageURL);
        if (ok && sound) soundReference(settings_, store_.text(sound, soundSize), q.followupSound, q.followupSoundURL);
      } else if (name == "Bonus" || name == "Time") {
        std::string_view t;
        ok = partView(part, t) && parseWholeNumber(t, name == "Bonus" ? q.bonus : q.time);
      } else if (name == "Answers") {
        ok = answers(part, q.answers, depth + 2);
      } else if (name == "record") {
        ok = false;  // nested records: the general reader
      } else {
        ok = skipPart(part);
      }
      if (!ok) return false;
    }
  }

  // A second Answers replaces the array of the first. The array is reserved
  // for as many entries as the previous Answers had: most files give every
  // question the same number.
  bool answers(const Tag& tag, std::vector<Answer>& out, int depth) {
    out.clear();
    out.reserve(answersSeen_);
    if (!tag.empty) {
      for (;;) {
        skipSpace();
        const bool kept = *s_ != '<';  // text that is not only white space is a child too
        if (!skipText()) return false;
        if (kept) out.emplace_back();
        if (s_[1] == '/') {
          if (!endTag(tag.name)) return false;
          break;
        }
        if (s_[1] == '!' || s_[1] == '?' || !depthAllowed(depth)) return false;
        const int i = static_cast<int>(out.size());
        Answer& a = out.emplace_back();
        const bool isAnswer = containsAnswerIn(s_ + 1);
        Tag child;
        bool fine = true;
        if (!startTag(child, isAnswer, [&](std::string_view name, const char* value, size_t size) {
              if (name == "correct") {
                const std::string_view v = trim(std::string_view(value, size));
                if (equalsIgnoringCase(v, "true")) {
                  a.isCorrect = true;
                } else if (equalsIgnoringCase(v, "false")) {
                  a.isCorrect = false;
                } else {
                  fine = false;
                }
              } else if (name == "image") {
                pictureReference(settings_, store_.text(value, size), a.image, a.imageURL);
              } else if (name == "sound") {
                soundReference(settings_, store_.text(value, size), a.sound, a.soundURL);
              }
              return fine;
            }))
          return false;
        if (!isAnswer) {
          if (child.name == "record" || !skipPart(child)) return false;  // a record there: the general reader
          continue;
        }
        if (!partText(child, a.answer)) return false;
        if (options_.answerSlots >= 0 && i >= options_.answerSlots) largestOverflow_ = std::max(largestOverflow_, i);
      }
    }
    answersSeen_ = out.size();
    return true;
  }

  // Whether the name starting at p contains "Answer".
  static bool containsAnswerIn(const char* p) {
    for (; isNameChar(*p); ++p)
      if (*p == 'A' && std::memcmp(p, "Answer", 6) == 0) return true;
    return false;
  }

  char* s_;
  char* end_;
  char* pendingTerminator_ = nullptr;
  TextStore& store_;
  const QuestionFileSettings& settings_;
  const QuestionFileReadOptions& options_;
  QuestionArray& list_;
  int& largestOverflow_;
  size_t records_ = 0;
  size_t answersSeen_ = 0;
};

}  // namespace

bool detail::readPlainQuestionFile(TextStore& store, size_t size, const QuestionFileSettings& settings,
                                   const QuestionFileReadOptions& options, QuestionArray& list, size_t& records,
                                   int& largestOverflow) {
  PlainReader reader(store, size, settings, options, list, largestOverflow);
  const bool read = reader.read();
  records = reader.records();
  return read;
}

}  // namespace cc
