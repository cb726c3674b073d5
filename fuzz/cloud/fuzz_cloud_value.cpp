// Feeds arbitrary JSON text to the cloud as a value. Whatever it holds, the
// checks and the text form never throw or crash; a value the cloud accepts is
// stored and read back the same, less what means "nothing" (nulls, empty objects).
// Set as a whole record, it is in the ranking by punteggio exactly when its
// punteggio is a number, and the ranking gives the record as it reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/store/json_nesting.h"
#include "fuzz/fuzz_support.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"

namespace {

// What a stored value reads back as: nothing for nulls and empty objects, and
// whole numbers past 64 signed bits as floats.
cc::CloudValue stored(const cc::CloudValue& v) {
  if (v.is_object()) {
    cc::CloudValue out = cc::CloudValue::object();
    for (auto& [key, child] : v.items())
      if (cc::CloudValue c = stored(child); !c.is_null()) out[key] = std::move(c);
    return out.empty() ? cc::CloudValue() : out;
  }
  if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
    return v.get<double>();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cc::sql::Database db(cc::fuzz::scratchFolder("cloud") / "cloud.sqlite3", 0);
  static cc::CloudTree tree(db);
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Parsed as JSON from outside the game is: too deep a text is no value at all.
  const cc::CloudValue value = cc::parseCloudJson(text);
  if (value.is_discarded()) {
    if (cc::jsonNestingWithin(text, cc::kMaxCloudNesting + 2) &&
        !cc::CloudValue::parse(text, nullptr, /*allow_exceptions=*/false).is_discarded())
      cc::fuzz::fault("JSON within the nesting limit was refused", text, "value");
    return 0;
  }

  (void)cc::cloudText(value);
  const auto path = cc::CloudPath::parse("fuzz/value").value;
  const cc::CloudResult problem = cc::cloudSetProblem(path, value);
  const cc::CloudResult set = tree.set(path, value);
  if (set.ok() != problem.ok()) cc::fuzz::fault("the check and the store disagree", text, "value");
  if (!set.ok()) return 0;
  const cc::Snapshot back = tree.read(path);
  (void)back.text();
  if (back.value() != stored(value)) cc::fuzz::fault(("read back as " + back.value().dump()).c_str(), text, "value");

  // The only record that can have a punteggio: "fuzz" holds nothing but "value".
  const auto record = cc::CloudPath::parse("rec").value;
  if (!tree.set(record, value).ok()) cc::fuzz::fault("a value stored below a record was refused as one", text, "value");
  const cc::CloudValue whole = tree.read(record).value();
  const cc::Snapshot top = tree.topByChild(cc::CloudPath().child("punteggio"), 1);
  const bool ranked = whole.is_object() && whole.contains("punteggio") && whole["punteggio"].is_number();
  if (ranked != top.hasChild("rec") || top.childCount() > 1)
    cc::fuzz::fault(ranked ? "a record with a score is not ranked" : "a record without a score is ranked", text,
                    "value");
  if (ranked && top.child("rec").value() != whole)
    cc::fuzz::fault(("ranked as " + top.child("rec").value().dump()).c_str(), text, "value");
  return 0;
}
