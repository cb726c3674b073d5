#include "scenes/disk_full_notice.h"

#include "scenes/ui_build.h"
#include "world/disk_full_notice.h"

namespace cc {

using namespace build;

namespace {
// Over the screens and their dialogs, under an ad's own screen.
constexpr int kNoticeSortOrder = 20000;
}  // namespace

Node& addDiskFullNotice(Engine& e) {
  Node& root = uiNode(e, "AvvisoSpazio", nullptr, kStretch);
  root.keepAcrossLoads();
  root.add<Canvas>().sortOrder = kNoticeSortOrder;
  Node& strip = uiNode(e, "Avviso", &root, {{0.5f, 1}, {0, -style::kMargin}, {1500, 120}, {0.5f, 1}});
  card(strip, style::kWrong, style::kRadius, false);
  label(e, &strip, "Testo", {{0.5f, 0.5f}, {0, 0}, {1440, 100}}, kDiskFullText, style::kTextCaption, style::kOnState)
      .bold = true;
  strip.setActive(false);
  root.add<AvvisoSpazio>().Avviso = strip;
  return root;
}

}  // namespace cc
