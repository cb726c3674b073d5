#include "plain_objects.h"

namespace {
struct PlainSpinner : PlainBase {
  float angle = 0;
  void onFrame() override { angle += 0.5f; }
};
}  // namespace

std::unique_ptr<PlainBase> makePlainSpinner() { return std::make_unique<PlainSpinner>(); }
