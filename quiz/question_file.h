#pragma once
// Question files: the XML text of a question list, read into shared Question
// records and written back. One `record` element per question, at any depth;
// media are web addresses (any reference containing "http") or names of
// built-in resources under "Images/" and "Sounds/", found through a lookup
// the caller provides.
//
// Not for: fetching files (the question-file fetcher does that), showing
// questions, or logging on its own: failures come back as values and the
// holder decides what to log (see logQuestionFileResult).
//
// A malformed file never changes the holder's list: the new array is built
// apart and only replaces the list when the whole file was read.
//
// Threads: pure functions over their arguments; callable from any thread as
// long as the list and the lookup are not shared with another thread meanwhile.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/records.h"

namespace cc {

class Engine;
class Log;

// Built-in resources by path ("Images/<name>", "Sounds/<name>"). A missing
// function, or a null result, means there is no such resource. The resource
// found must carry <name> (without the folder) as its name: the writer writes
// that name back, and reading it finds the same resource again.
struct QuestionResources {
  std::function<Picture(const std::string& path)> picture;
  std::function<SoundClip(const std::string& path)> sound;
};

// Limits and lookups that every reader of one engine shares (an engine service).
struct QuestionFileSettings {
  size_t maxBytes = 16u * 1024 * 1024;  // larger texts are refused before parsing
  int maxDepth = 64;                    // deeper element nesting is refused before the walk
  QuestionResources resources;

  // An engine's settings: resources from its built-in resources (in cc_quiz, with the engine).
  static std::unique_ptr<QuestionFileSettings> createDefault(Engine& engine);
};

struct QuestionFileReadOptions {
  // Answer slots of the game; answers at a position beyond them are reported
  // (largestOverflow and, with collectProblems, a warning each). -1: no slots
  // to check against (a category's reader).
  int answerSlots = -1;
  // Authoring checks: keep reading after a format error and list every
  // problem (also questions without a right answer and unknown resources).
  // The list is still refused when any error was found.
  bool collectProblems = false;
};

enum class QuestionFileStatus {
  Ok,
  TooLarge,       // over QuestionFileSettings::maxBytes
  NotWellFormed,  // the XML parser stopped
  TooDeep,        // elements nested deeper than QuestionFileSettings::maxDepth
  BadNumber,      // Bonus or Time is not a 32-bit whole number
  BadCorrect,     // an answer's correct is neither true nor false
  BadCharacter,   // bytes that are not UTF-8, or a character (or reference to one) XML cannot hold
};

struct QuestionFileProblem {
  bool error = true;  // false: a warning, the list is still usable
  int line = 0;       // 1-based; 0 when the position is unknown
  int column = 0;     // 1-based, in characters
  std::string description;
};

struct QuestionFileResult {
  QuestionFileStatus status = QuestionFileStatus::Ok;
  int line = 0, column = 0;  // of the first error
  std::string description;   // of the first error; empty when Ok
  size_t questionCount = 0;  // records in the file
  // Largest 0-based position of an answer that found no slot; -1 when none.
  int largestOverflow = -1;
  std::vector<QuestionFileProblem> problems;  // filled with collectProblems only
  // The list read (the previous questions first when appending); null on failure.
  QuestionList questions;

  explicit operator bool() const { return status == QuestionFileStatus::Ok; }
  // "line 3, column 12: Bonus is not a whole number: \"2.5\""
  std::string message() const;
};

// Reads xmlText. With append, the records of `current` come first (the same
// shared records, not copies). `current` may be null.
QuestionFileResult readQuestionFile(std::string_view xmlText, const QuestionList& current, bool append,
                                    const QuestionFileSettings& settings, const QuestionFileReadOptions& options = {});

// The holder's reader: on success `questionsTemp` becomes the new array and
// `questions` that very array; on failure both stay exactly as they were.
QuestionFileResult LoadXml(QuestionList& questions, QuestionList& questionsTemp, std::string_view xmlText, bool append,
                           const QuestionFileSettings& settings, const QuestionFileReadOptions& options = {});

// The holder's writer: the question-file text of `questions` (null: none).
std::string SaveXml(const QuestionList& questions);
std::string SaveXml(const QuestionArray& questions);

// The warning the quiz controller logs when answers found no slot.
std::string answerSlotsWarning(int largestOverflow);

// Logs a reader's outcome for `who` (e.g. "Category 'Storia'"): one error
// naming the problem and its position, or, for the controller's reads, the
// answer-slot warning when an answer beyond the first position found no slot.
// (In cc_quiz, with the engine.)
void logQuestionFileResult(Log& log, const QuestionFileResult& result, std::string_view who);

}  // namespace cc
