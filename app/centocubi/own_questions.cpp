#include "app/centocubi/own_questions.h"

#include <algorithm>
#include <map>

#include "app/quizfile/interchange.h"
#include "engine/media/decode.h"
#include "engine/read_file.h"
#include "quiz/question_file.h"

namespace cc {
namespace {

namespace fs = std::filesystem;

// A question file larger than this is no quiz someone wrote by hand.
constexpr size_t kMaxFileBytes = 16u * 1024 * 1024;

std::string where(const fs::path& file, int line, int column) {
  std::string s = file.filename().string();
  if (line > 0) s += ":" + std::to_string(line);
  if (line > 0 && column > 0) s += ":" + std::to_string(column);
  return s;
}

// The game's own files hold <record> elements; a Moodle file's root is <quiz>.
bool isGameFormat(const std::string& text) { return text.find("<record") != std::string::npos; }

// A picture beside the file ("Images/gatto.png" next to it), then the game's own.
QuestionFileSettings besideTheFile(QuestionFileSettings settings, const fs::path& folder) {
  const auto builtIn = settings.resources.picture;
  settings.resources.picture = [folder, builtIn](const std::string& path) -> Picture {
    const fs::path relative(path);
    const bool inside = !relative.is_absolute() &&
                        std::none_of(relative.begin(), relative.end(), [](const fs::path& p) { return p == ".."; });
    if (inside) {
      const FileContents bytes = readWholeFile(folder / relative, kMaxFileBytes);
      if (bytes) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.bytes.data());
        if (auto picture = decodePicture({data, bytes.bytes.size()}, relative.filename().string()))
          return picture.value;
      }
    }
    return builtIn ? builtIn(path) : nullptr;
  };
  return settings;
}

void readGameFormat(const QuestionFileSettings& settings, const std::string& text, OwnQuestions& own) {
  QuestionFileResult r =
      readQuestionFile(text, nullptr, false, besideTheFile(settings, own.file.parent_path()), {.answerSlots = 4});
  if (!r) {
    own.failure = where(own.file, r.line, r.column) + ": " + r.description;
    return;
  }
  if (r.largestOverflow > 0)
    own.problems.push_back(where(own.file, 0, 0) + ": warning: a question has more answers than the four shown");
  own.questions = r.questions;
}

// The pictures a Moodle file carries, decoded, in the place of the names the import gave them.
void decodeEmbedded(const ImportResult& r, OwnQuestions& own) {
  std::map<std::string, Picture> decoded;
  for (const EmbeddedFile& f : r.files) {
    const auto* data = reinterpret_cast<const uint8_t*>(f.bytes.data());
    if (auto picture = decodePicture({data, f.bytes.size()}, f.name))
      decoded[f.name] = picture.value;
    else
      own.problems.push_back(where(own.file, 0, 0) + ": warning: the picture " + f.name + " cannot be shown (" +
                             picture.error + ")");
  }
  const auto swap = [&](Picture& p) {
    if (!p) return;
    const auto it = decoded.find(p->name);
    p = it == decoded.end() ? nullptr : it->second;
  };
  for (const QuestionRef& q : r.questions) {
    swap(q->image);
    swap(q->followupImage);
    for (Answer& a : q->answers) swap(a.image);
  }
}

void readInterchange(InterchangeFormat format, const std::string& text, OwnQuestions& own) {
  ImportResult r = importQuestions(format, text);
  const auto failed = [&] {
    return r.questions.empty() ||
           std::any_of(r.problems.begin(), r.problems.end(), [](const InterchangeProblem& p) { return p.error; });
  };
  // A GIFT file saved as ".txt": read as what it is.
  if (format == InterchangeFormat::Aiken && failed() && looksLikeGift(text)) {
    ImportResult gift = importQuestions(InterchangeFormat::Gift, text);
    if (gift.questions.size() > r.questions.size()) {
      own.problems.push_back(where(own.file, 0, 0) + ": warning: read as GIFT, which it looks like, not as Aiken");
      r = std::move(gift);
    }
  }
  for (const InterchangeProblem& p : r.problems)
    own.problems.push_back(where(own.file, p.line, p.column) + (p.error ? ": error: " : ": warning: ") + p.description);
  if (r.questions.empty()) {
    const auto error = std::find_if(r.problems.begin(), r.problems.end(), [](const auto& p) { return p.error; });
    own.failure = error != r.problems.end() ? where(own.file, error->line, error->column) + ": " + error->description
                                            : where(own.file, 0, 0) + ": no question the game can play";
    return;
  }
  decodeEmbedded(r, own);
  own.questions = makeQuestionList();
  *own.questions = std::move(r.questions);
}

}  // namespace

bool looksLikeQuestionFile(const fs::path& file) {
  const std::optional<InterchangeFormat> format = formatOfFile(file.filename().string());
  if (!format) return false;
  const FileContents text = readWholeFile(file, kMaxFileBytes);
  if (!text) return false;
  switch (*format) {
    case InterchangeFormat::Moodle:
      return isGameFormat(text.bytes) || text.bytes.find("<quiz") != std::string::npos;
    case InterchangeFormat::Gift:
      return true;
    case InterchangeFormat::Aiken:
      return text.bytes.find("ANSWER:") != std::string::npos || looksLikeGift(text.bytes);
  }
  return false;
}

OwnQuestions readOwnQuestions(const QuestionFileSettings& settings, const fs::path& file) {
  OwnQuestions own;
  own.file = file;
  own.questions = makeQuestionList();
  const std::optional<InterchangeFormat> format = formatOfFile(file.filename().string());
  if (!format) {
    own.failure = where(file, 0, 0) + ": not a question file (.xml, .gift, .txt)";
    return own;
  }
  const FileContents text = readWholeFile(file, kMaxFileBytes);
  if (!text) {
    own.failure = text.description(file);
    return own;
  }
  if (*format == InterchangeFormat::Moodle && isGameFormat(text.bytes))
    readGameFormat(settings, text.bytes, own);
  else
    readInterchange(*format, text.bytes, own);
  if (own && own.questions->empty()) own.failure = where(file, 0, 0) + ": no question the game can play";
  return own;
}

void logOwnQuestions(Engine& e, const OwnQuestions& own) {
  for (const std::string& p : own.problems) e.log().warning(p);
  if (!own)
    e.log().error("Le tue domande: " + own.failure);
  else
    e.log().info("Le tue domande: " + std::to_string(own.questions->size()) + " domande da " +
                 own.file.filename().string());
}

}  // namespace cc
