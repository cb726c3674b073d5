#pragma once
// The baseline of the dispatch benchmark: objects behind a plain virtual call.
// Their types live in another file, so the compiler cannot see the targets and
// make the calls direct (it does so for a hierarchy it can see whole).
#include <memory>

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void onFrame() = 0;
};
std::unique_ptr<PlainBase> makePlainSpinner();
