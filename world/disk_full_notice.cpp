#include "world/disk_full_notice.h"

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"

namespace cc {

bool progressCannotBeSaved(Engine& engine) {
  const SaveStore* store = engine.findService<SaveStore>();
  const Preferences* prefs = engine.findService<Preferences>();
  return (store && store->diskFull()) || (prefs && prefs->diskFull());
}

void AvvisoSpazio::describe(Describe<AvvisoSpazio>& d) {
  d.name("AvvisoSpazio").field("Avviso", &AvvisoSpazio::Avviso);
}

void AvvisoSpazio::onStart() {
  if (Avviso) Avviso->setActive(false);
  onFrame();
}

void AvvisoSpazio::onFrame() {
  const bool full = progressCannotBeSaved(engine());
  if (full != shown_) show(full);
}

void AvvisoSpazio::show(bool shown) {
  shown_ = shown;
  if (Avviso) Avviso->setActive(shown);
  if (shown)
    engine().log().warning(kDiskFullText);
  else
    engine().log().info("Lo spazio su disco è tornato: i progressi si salvano di nuovo");
}

}  // namespace cc
