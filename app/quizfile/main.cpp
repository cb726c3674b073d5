// quizfile: a tool for question-file authors.
//
//   quizfile check [--assets DIR] FILE...   reads each file as the game does and
//                                           lists its questions and every problem
//   quizfile format [--assets DIR] FILE     prints what the game would write back
//
// Exit status: 0 when every file was read, 1 when one could not be opened or
// the game would refuse it, 2 on a usage mistake.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/quizfile/asset_resources.h"
#include "quiz/question_file.h"

namespace {

// The quiz scenes have four answer slots.
constexpr int kAnswerSlots = 4;

int usage() {
  std::cerr << "usage: quizfile check [--assets DIR] FILE...\n"
               "       quizfile format [--assets DIR] FILE\n";
  return 2;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

void printProblem(std::ostream& out, const std::string& file, const cc::QuestionFileProblem& p) {
  out << file;
  if (p.line > 0) out << ':' << p.line << ':' << p.column;
  out << (p.error ? ": error: " : ": warning: ") << p.description << '\n';
}

// Problems in the order of the file, so an author can walk through them.
cc::QuestionFileResult readAsTheGame(const std::string& text, const cc::QuestionFileSettings& settings) {
  cc::QuestionFileResult r = cc::readQuestionFile(text, nullptr, false, settings,
                                                  {.answerSlots = kAnswerSlots, .collectProblems = true});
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
      std::cout << file << ": cannot be opened\n";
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string command = args[0];
  args.erase(args.begin());

  cc::QuestionFileSettings settings;
  std::string assets = CENTOCUBI_ASSETS_DIR;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets") {
      if (++i == args.size()) return usage();
      assets = args[i];
    } else {
      files.push_back(args[i]);
    }
  }
  settings.resources = cc::assetResources(assets);

  if (command == "check" && !files.empty()) return check(files, settings);
  if (command == "format" && files.size() == 1) return format(files[0], settings);
  return usage();
}
