// Question files of 5,000 questions: reading into records against pugixml
// parsing the same text alone, and writing against a plain string build of
// the same text. Compare the pairs of one run.
//
// The bare parse uses cc::detail::questionFileParseFlags, as the reader's
// general path does: the default flags (escapes, CDATA, line ends and
// attribute white space normalised) plus comments and processing
// instructions kept as nodes and an element's leading text embedded in the
// element; no white-space-only text nodes, no fragment parsing. A file like
// this one (what the game writes) is read by the plain reader, which fills
// the records in one pass without the parser's tree; BM_ReadThroughTheTree
// reads it with the general path, for comparison.
//
// Both sides free large blocks each iteration, and how much of that memory
// the C library hands back to the system (and so faults in again) depends on
// the heap's history. The figures of the read pair swing with it; for
// steady ones, keep freed memory in the process for both sides:
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=1000000000
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "quiz/question_file_internal.h"
#include "quiz/xml_characters.h"

#include <chrono>
#include <string>

#include "quiz/question_file.h"

namespace {

constexpr int kQuestions = 5000;

cc::QuestionList makeQuestions() {
  auto list = cc::makeQuestionList();
  for (int i = 0; i < kQuestions; ++i) {
    auto q = std::make_shared<cc::Question>();
    q->question = "Domanda numero " + std::to_string(i) + ": in che anno è nata la Repubblica Italiana?";
    if (i % 3 == 0) q->imageURL = "https://example.test/img/" + std::to_string(i) + ".png";
    if (i % 5 == 0) q->soundURL = "https://example.test/snd/" + std::to_string(i) + ".ogg";
    for (int k = 0; k < 4; ++k) {
      cc::Answer a;
      a.answer = "Risposta " + std::to_string(1945 + k) + (k == 2 ? " & dintorni" : "");
      a.isCorrect = k == 1;
      q->answers.push_back(std::move(a));
    }
    q->followup = "Il referendum del 2 giugno 1946 scelse la repubblica.";
    q->bonus = float(100 * (1 + i % 10));
    q->time = float(5 + i % 20);
    list->push_back(std::move(q));
  }
  return list;
}

const std::string& fileText() {
  static const std::string text = cc::SaveXml(makeQuestions());
  return text;
}

void BM_ParseOnly(benchmark::State& state) {
  const std::string& text = fileText();
  for (auto _ : state) {
    pugi::xml_document doc;
    auto r = doc.load_buffer(text.data(), text.size(), cc::detail::questionFileParseFlags);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The reader's check for bytes that are not UTF-8 and characters XML cannot
// hold, alone: part of BM_ReadIntoRecords, to compare with BM_ParseOnly.
void BM_CharacterCheck(benchmark::State& state) {
  const std::string& text = fileText();
  for (auto _ : state) {
    auto unfit = cc::findUnfitCharacter(text);
    if (unfit) state.SkipWithError("the file was refused");
    benchmark::DoNotOptimize(unfit);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CharacterCheck)->Unit(benchmark::kMillisecond);

// Times `read` of the file into records, and freeing them, as the bare parse
// frees its document.
template <class Read>
void timeReads(benchmark::State& state, Read read) {
  const std::string& text = fileText();
  const cc::QuestionFileSettings settings;
  for (auto _ : state) {
    auto r = read(text, settings);
    if (!r || r.questions->size() != kQuestions) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ReadIntoRecords(benchmark::State& state) {
  timeReads(state, [](const std::string& text, const cc::QuestionFileSettings& settings) {
    return cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4});
  });
}
BENCHMARK(BM_ReadIntoRecords)->Unit(benchmark::kMillisecond);

// The same file through the general path: the parser's tree, then the walk.
void BM_ReadThroughTheTree(benchmark::State& state) {
  timeReads(state, [](const std::string& text, const cc::QuestionFileSettings& settings) {
    return cc::detail::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4}, false, nullptr);
  });
}
BENCHMARK(BM_ReadThroughTheTree)->Unit(benchmark::kMillisecond);

// Both sides of the reader's ratio in each iteration, one after the other:
// reading into records and freeing them, and the bare parse of the same text
// and freeing its document. Which goes first
// alternates, as the memory one side frees is where the other's comes from.
void BM_ReadAgainstParse(benchmark::State& state) {
  const std::string& text = fileText();
  const cc::QuestionFileSettings settings;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  double readMs = 0, parseMs = 0;
  bool readFirst = true;
  for (auto _ : state) {
    auto readOnce = [&] {
      auto t0 = Clock::now();
      bool ok;
      {
        auto r = cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4});
        ok = r && r.questions->size() == kQuestions;
        benchmark::DoNotOptimize(r);
      }  // the records freed inside the timing, as the parse frees its document
      readMs += ms(Clock::now() - t0);
      if (!ok) state.SkipWithError("read failed");
    };
    auto parseOnce = [&] {
      auto t0 = Clock::now();
      {
        pugi::xml_document doc;  // freed inside the timing, as the reader frees its own
        auto parsed = doc.load_buffer(text.data(), text.size(), cc::detail::questionFileParseFlags);
        benchmark::DoNotOptimize(parsed);
      }
      parseMs += ms(Clock::now() - t0);
    };
    if (readFirst) {
      readOnce();
      parseOnce();
    } else {
      parseOnce();
      readOnce();
    }
    readFirst = !readFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = readMs / n;
  state.counters["parse_ms"] = parseMs / n;
  state.counters["ratio"] = readMs / parseMs;
}
BENCHMARK(BM_ReadAgainstParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines from the same records, by plain appends: no escaping, no checks.
std::string plainBuild(const cc::QuestionArray& questions) {
  std::string out;
  out.reserve(128 + questions.size() * 384);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data-set "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  for (const auto& q : questions) {
    out += "  <record>\n    <Question>" + q->question + "</Question>\n";
    if (!q->imageURL.empty()) out += "    <Image>" + q->imageURL + "</Image>\n";
    if (!q->soundURL.empty()) out += "    <Sound>" + q->soundURL + "</Sound>\n";
    out += "    <Answers>\n";
    for (size_t n = 0; n < q->answers.size(); ++n) {
      const std::string num = std::to_string(n + 1);
      out += "      <Answer" + num + (q->answers[n].isCorrect ? " correct=\"true\">" : " correct=\"false\">") +
             q->answers[n].answer + "</Answer" + num + ">\n";
    }
    out += "    </Answers>\n    <Followup>" + q->followup + "</Followup>\n    <Bonus>" + std::to_string(int(q->bonus)) +
           "</Bonus>\n    <Time>" + std::to_string(int(q->time)) + "</Time>\n  </record>\n";
  }
  out += "</data-set>\n";
  return out;
}

void BM_PlainStringBuild(benchmark::State& state) {
  const cc::QuestionList list = makeQuestions();
  for (auto _ : state) {
    std::string s = plainBuild(*list);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileText().size()));
}
BENCHMARK(BM_PlainStringBuild)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  const cc::QuestionList list = makeQuestions();
  for (auto _ : state) {
    std::string s = cc::SaveXml(list);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileText().size()));
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

// Checking a file whose every answer draws a warning (no slot for it): the
// answers on one 5 MB line against the same answers one per line. A column is
// found from an index, so the long line costs about what the short ones do;
// counting each column from the start of its line made the first quadratic.
std::string manyAnswers(bool oneLine) {
  constexpr int kAnswers = 160'000;
  std::string text = "<d><record><Question>Q</Question><Answers>";
  text.reserve(size_t(kAnswers) * 40);
  for (int i = 0; i < kAnswers; ++i) {
    text += "<Answer correct=\"forse\">x</Answer>";
    if (!oneLine) text += '\n';
  }
  return text + "</Answers></record></d>\n";
}

void checkAnswers(benchmark::State& state, bool oneLine) {
  const std::string text = manyAnswers(oneLine);
  const cc::QuestionFileSettings settings;
  for (auto _ : state) {
    auto r = cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4, .collectProblems = true});
    if (r.problems.size() < 160'000) state.SkipWithError("the warnings are missing");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
void BM_CheckAnswersOnOneLine(benchmark::State& state) { checkAnswers(state, true); }
void BM_CheckAnswersOnePerLine(benchmark::State& state) { checkAnswers(state, false); }
BENCHMARK(BM_CheckAnswersOnOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAnswersOnePerLine)->Unit(benchmark::kMillisecond);

}  // namespace
