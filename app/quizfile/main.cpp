// quizfile: a tool for question-file authors.
//
//   quizfile check [--assets DIR] FILE...   reads each file as the game does and
//                                           lists its questions and every problem
//   quizfile format [--assets DIR] FILE     prints what the game would write back
//   quizfile import FILE -o OUT.xml [--from aiken|gift|moodle] [--bonus N] [--time N]
//                                           turns an Aiken, GIFT or Moodle XML file
//                                           into a question file of the game
//   quizfile export FILE.xml --to aiken|gift -o OUT
//                                           writes a question file out in another format
//
// Exit status: 0 when every file was read, 1 when one could not be opened or
// the game would refuse it (an import: when no question could be imported),
// 2 on a usage mistake.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/asset_folder.h"
#include "app/quizfile/asset_resources.h"
#include "app/quizfile/interchange.h"
#include "engine/read_file.h"
#include "quiz/question_file.h"

namespace {

// The quiz scenes have four answer slots.
constexpr int kAnswerSlots = 4;

constexpr const char* kUsage =
    "usage: quizfile check [--assets DIR] FILE...\n"
    "       quizfile format [--assets DIR] FILE\n"
    "       quizfile import FILE -o OUT.xml [--from aiken|gift|moodle] [--bonus N] [--time N]\n"
    "       quizfile export FILE.xml --to aiken|gift -o OUT [--assets DIR]\n"
    "       quizfile --version\n"
    "quizfile COMMAND --help tells more of each command.\n";

// What each command does, for `quizfile COMMAND --help`.
struct CommandHelp {
  const char* name;
  const char* text;
};
constexpr CommandHelp kCommands[] = {
    {"check",
     "usage: quizfile check [--assets DIR] FILE...\n"
     "Reads each question file as the game does and lists its questions and every problem.\n"
     "  --assets DIR  the folder whose Images/ and Sounds/ the files' pictures and sounds come from\n"
     "Exit status: 0 when every file was read, 1 when one cannot be opened or would be refused.\n"},
    {"format",
     "usage: quizfile format [--assets DIR] FILE\n"
     "Prints the question file as the game would write it back.\n"
     "  --assets DIR  the folder whose Images/ and Sounds/ the file's pictures and sounds come from\n"},
    {"import",
     "usage: quizfile import FILE -o OUT.xml [--from aiken|gift|moodle] [--bonus N] [--time N]\n"
     "Turns an Aiken, GIFT or Moodle XML file into a question file of the game.\n"
     "  -o OUT.xml     the question file to write\n"
     "  --from FORMAT  the format of FILE (default: told by its extension)\n"
     "  --bonus N      the bonus of each question (0 or more)\n"
     "  --time N       the seconds of each question (0 or more)\n"},
    {"export",
     "usage: quizfile export FILE.xml --to aiken|gift -o OUT [--assets DIR]\n"
     "Writes a question file of the game out in another format.\n"
     "  --to FORMAT   aiken or gift\n"
     "  -o OUT        the file to write\n"},
};

int usage() {
  std::cerr << kUsage;
  return 2;
}

int usage(const std::string& problem) {
  std::cerr << "quizfile: " << problem << '\n' << kUsage;
  return 2;
}

bool readFile(const std::string& path, std::string& text) {
  cc::FileContents read = cc::readWholeFile(path);
  text = std::move(read.bytes);
  return bool(read);
}

void printProblem(std::ostream& out, const std::string& file, const cc::QuestionFileProblem& p) {
  out << file;
  if (p.line > 0) out << ':' << p.line << ':' << p.column;
  out << (p.error ? ": error: " : ": warning: ") << p.description << '\n';
}

// Problems in the order of the file, so an author can walk through them.
cc::QuestionFileResult readAsTheGame(const std::string& text, const cc::QuestionFileSettings& settings) {
  cc::QuestionFileResult r =
      cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = kAnswerSlots, .collectProblems = true});
  std::stable_sort(r.problems.begin(), r.problems.end(), [](const auto& a, const auto& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return r;
}

int check(const std::vector<std::string>& files, const cc::QuestionFileSettings& settings) {
  int status = 0;
  for (const std::string& file : files) {
    std::string text;
    if (!readFile(file, text)) {
      std::cerr << file << ": cannot be opened\n";
      status = 1;
      continue;
    }
    const cc::QuestionFileResult r = readAsTheGame(text, settings);
    std::cout << file << ": " << r.questionCount << (r.questionCount == 1 ? " question\n" : " questions\n");
    for (const cc::QuestionFileProblem& p : r.problems) printProblem(std::cout, file, p);
    if (!r) {
      std::cout << file << ": refused: the game would keep its previous questions\n";
      status = 1;
    }
  }
  return status;
}

int format(const std::string& file, const cc::QuestionFileSettings& settings) {
  std::string text;
  if (!readFile(file, text)) {
    std::cerr << file << ": cannot be opened\n";
    return 1;
  }
  const cc::QuestionFileResult r = readAsTheGame(text, settings);
  for (const cc::QuestionFileProblem& p : r.problems) printProblem(std::cerr, file, p);
  if (!r) return 1;
  std::cout << cc::SaveXml(r.questions);
  return std::cout.good() ? 0 : 1;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

void printProblem(std::ostream& out, const std::string& file, const cc::InterchangeProblem& p) {
  out << file;
  if (p.line > 0) out << ':' << p.line;
  if (p.line > 0 && p.column > 0) out << ':' << p.column;
  out << (p.error ? ": error: " : ": warning: ") << p.description << '\n';
}

// A name in `folder` for `file` that holds no other picture and that this import
// has not taken: its own, when that is free or already holds these very bytes,
// else "name-2.ext", "name-3.ext"... so a second import into the same folder
// never replaces the first one's pictures.
std::string freeName(const std::filesystem::path& folder, const cc::EmbeddedFile& file,
                     const std::vector<std::string>& taken) {
  const std::string& name = file.name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  std::string candidate = name;
  for (int n = 2;; candidate = stem + "-" + std::to_string(n++) + ext) {
    if (std::find(taken.begin(), taken.end(), candidate) != taken.end()) continue;
    std::error_code ec;
    if (!std::filesystem::exists(folder / candidate, ec) && !ec) return candidate;
    std::string bytes;
    if (readFile((folder / candidate).string(), bytes) && bytes == file.bytes) return candidate;
  }
}

// Gives the embedded pictures names free in `folder`, and every question the names of its pictures.
void placePictures(cc::ImportResult& r, const std::filesystem::path& folder) {
  std::vector<std::string> taken;
  std::vector<std::pair<std::string, std::string>> renamed;  // from, to
  for (cc::EmbeddedFile& f : r.files) {
    std::string name = freeName(folder, f, taken);
    taken.push_back(name);
    if (name != f.name) renamed.emplace_back(f.name, name);
    f.name = std::move(name);
  }
  const auto rename = [&](cc::Picture& p) {
    if (!p) return;
    for (const auto& [from, to] : renamed)
      if (p->name == from) {
        auto copy = std::make_shared<cc::PictureData>(*p);
        copy->name = to;
        p = std::move(copy);
        return;
      }
  };
  for (const cc::QuestionRef& q : r.questions) {
    rename(q->image);
    rename(q->followupImage);
    for (cc::Answer& a : q->answers) rename(a.image);
  }
}

std::string plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// Imports `file` into the game's question file `output`; a Moodle file's
// pictures are written into an Images folder beside it, where --assets finds them.
int importFile(const std::string& file, const std::string& output, std::optional<cc::InterchangeFormat> format,
               const cc::ImportSettings& settings) {
  const bool named = format.has_value();
  if (!format) format = cc::formatOfFile(file);
  if (!format) return usage("cannot tell the format of " + file + " from its extension: give --from aiken|gift|moodle");
  std::string text;
  if (!readFile(file, text)) {
    std::cerr << file << ": cannot be opened\n";
    return 1;
  }
  cc::ImportResult r = cc::importQuestions(*format, text, settings);
  for (const cc::InterchangeProblem& p : r.problems) printProblem(std::cerr, file, p);
  const bool failed = std::any_of(r.problems.begin(), r.problems.end(), [](const auto& p) { return p.error; });
  if (!named && *format == cc::InterchangeFormat::Aiken && failed && cc::looksLikeGift(text))
    std::cerr << file << ": error: this file reads badly as Aiken but looks like GIFT: use --from gift\n";
  const int imported = static_cast<int>(r.questions.size());
  std::cout << file << ": imported " << plural(imported, "question") << ", skipped " << r.skipped << '\n';
  if (imported == 0) {
    std::cerr << file << ": nothing to import; " << output << " not written\n";
    return 1;
  }
  const std::filesystem::path images = std::filesystem::path(output).parent_path() / "Images";
  std::error_code ec;
  if (!r.files.empty()) std::filesystem::create_directories(images, ec);
  if (!ec) placePictures(r, images);
  for (const cc::EmbeddedFile& f : r.files) {
    if (ec || !writeFile(images / f.name, f.bytes)) {
      std::cerr << (images / f.name).string() << ": cannot be written\n";
      return 1;
    }
  }
  if (!writeFile(output, cc::SaveXml(r.questions))) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  return 0;
}

int exportFile(const std::string& file, const std::string& output, cc::InterchangeFormat format,
               const cc::QuestionFileSettings& settings) {
  std::string text;
  if (!readFile(file, text)) {
    std::cerr << file << ": cannot be opened\n";
    return 1;
  }
  const cc::QuestionFileResult read = readAsTheGame(text, settings);
  for (const cc::QuestionFileProblem& p : read.problems) printProblem(std::cerr, file, p);
  if (!read) {
    std::cerr << file << ": refused: " << read.message() << '\n';
    return 1;
  }
  const cc::ExportResult r =
      format == cc::InterchangeFormat::Aiken ? cc::exportAiken(*read.questions) : cc::exportGift(*read.questions);
  for (const cc::InterchangeProblem& p : r.problems) printProblem(std::cerr, file, p);
  std::cout << file << ": exported " << plural(r.exported, "question") << ", skipped " << r.skipped << '\n';
  if (r.exported == 0) {
    std::cerr << file << ": nothing to export; " << output << " not written\n";
    return 1;
  }
  if (!writeFile(output, r.text)) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  return 0;
}

// A whole number of 0 or more: a question takes no negative bonus or time.
bool wholeNumber(const std::string& text, float& value) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 0) return false;
  value = static_cast<float>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  if (args[0] == "-h" || args[0] == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "quizfile " CENTOCUBI_VERSION "\n";
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  const CommandHelp* help = nullptr;
  for (const CommandHelp& c : kCommands)
    if (command == c.name) help = &c;
  if (!help) return usage("unknown command " + command);
  for (const std::string& a : args)
    if (a == "-h" || a == "--help") {
      std::cout << help->text;
      return 0;
    }

  cc::QuestionFileSettings settings;
  std::string assets = cc::assetFolder(CENTOCUBI_ASSETS_DIR, CENTOCUBI_BUILD_DIR).string();
  std::string output;
  std::optional<cc::InterchangeFormat> from, to;
  cc::ImportSettings importSettings;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue =
        a == "--assets" || a == "-o" || a == "--from" || a == "--to" || a == "--bonus" || a == "--time";
    if (takesValue && i + 1 == args.size()) return usage(a + " needs a value");
    if (a == "--assets") {
      assets = args[++i];
      std::error_code ec;
      if (!std::filesystem::is_directory(assets, ec)) return usage("--assets " + assets + ": no such folder");
    } else if (a == "-o") {
      output = args[++i];
    } else if (a == "--from" || a == "--to") {
      const auto f = cc::formatNamed(args[++i]);
      if (!f || (a == "--to" && *f == cc::InterchangeFormat::Moodle))
        return usage("unknown format for " + a + ": " + args[i]);
      (a == "--from" ? from : to) = f;
    } else if (a == "--bonus" || a == "--time") {
      if (!wholeNumber(args[++i], a == "--bonus" ? importSettings.bonus : importSettings.time))
        return usage(a + " takes a whole number of 0 or more, not " + args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (!assets.empty()) settings.resources = cc::assetResources(assets);

  if (command == "check" && !files.empty()) return check(files, settings);
  if (command == "format" && files.size() == 1) return format(files[0], settings);
  if (command == "import" && files.size() == 1 && !output.empty())
    return importFile(files[0], output, from, importSettings);
  if (command == "export" && files.size() == 1 && !output.empty() && to)
    return exportFile(files[0], output, *to, settings);
  return usage();
}
