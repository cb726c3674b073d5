// Feeds arbitrary text to the Aiken, GIFT and Moodle XML importers (the first
// byte picks one). Beyond not crashing: every picture file they keep has a
// safe plain name, and what they import goes out to GIFT and Aiken and comes
// back as the same questions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/quizfile/interchange.h"
#include "fuzz/fuzz_support.h"

namespace {

// Aiken holds one line per text: its line breaks are spaces.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// GIFT keeps every text and the follow-ups; Aiken the texts on one line.
std::string shape(const cc::QuestionArray& list, bool gift) {
  std::string s;
  for (const auto& q : list) {
    s += gift ? q->question.str() : oneLine(q->question);
    for (const cc::Answer& a : q->answers)
      s += (a.isCorrect ? "\x01*" : "\x01") + (gift ? a.answer.str() : oneLine(a.answer));
    if (gift) s += "\x02" + q->followup;
    s += "\x03";
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<cc::InterchangeFormat>(data[0] % 3);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const cc::ImportResult r = cc::importQuestions(format, text);
  for (const cc::EmbeddedFile& f : r.files)
    if (f.name.empty() || f.name[0] == '.' || f.name.find_first_of("/\\") != std::string::npos)
      cc::fuzz::fault("an embedded file name is not a plain name", text);
  if (r.questions.empty()) return 0;

  const cc::ExportResult gift = cc::exportGift(r.questions);
  if (gift.skipped == 0 && shape(cc::importGift(gift.text).questions, true) != shape(r.questions, true))
    cc::fuzz::fault("GIFT did not give the imported questions back", text + "\n--- GIFT ---\n" + gift.text);
  const cc::ExportResult aiken = cc::exportAiken(r.questions);
  if (aiken.skipped == 0 && shape(cc::importAiken(aiken.text).questions, false) != shape(r.questions, false))
    cc::fuzz::fault("Aiken did not give the imported questions back", text + "\n--- Aiken ---\n" + aiken.text);
  return 0;
}
