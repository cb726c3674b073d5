#include "content/orv_global_music.h"

namespace cc {

void OrvGlobalMusic::describe(Describe<OrvGlobalMusic>& d) {
  d.name("OrvGlobalMusic")
      .field("musicTag", &OrvGlobalMusic::musicTag)
      .field("instanceTime", &OrvGlobalMusic::instanceTime)
      .field("musicObjects", &OrvGlobalMusic::musicObjects)
      .field("firstMusicObject", &OrvGlobalMusic::firstMusicObject)
      .field("secondMusicObject", &OrvGlobalMusic::secondMusicObject)
      .method("CrossFade", &OrvGlobalMusic::CrossFade);
}

void OrvGlobalMusic::onCreate() {
  musicObjects.clear();
  for (Node* n : engine().findAllWithTag(musicTag)) musicObjects.emplace_back(n);
  if (musicObjects.size() < 2) return;
  for (auto& object : musicObjects) {
    auto* music = object->get<OrvGlobalMusic>();
    auto* source = object->get<AudioSource>();
    if (!music || !source) continue;
    if (music->instanceTime > 0)
      firstMusicObject = source;
    else
      secondMusicObject = source;
    if (!firstMusicObject || !secondMusicObject) continue;
    if (firstMusicObject->clip == secondMusicObject->clip) {
      // The newcomer goes before it ever starts, so it never plays a note.
      Node& newcomer = secondMusicObject->node();
      newcomer.setActive(false);
      engine().destroy(newcomer);
      return;
    }
    // A component is not live yet while it is being created: the fade starts
    // as it is enabled, right after, in the same frame.
    fadePending_ = true;
    return;
  }
}

void OrvGlobalMusic::onEnable() {
  if (!fadePending_) return;
  fadePending_ = false;
  node().send("CrossFade");
}

void OrvGlobalMusic::onStart() { node().keepAcrossLoads(); }

void OrvGlobalMusic::onFrame() { instanceTime += float(engine().time().delta()); }

Routine OrvGlobalMusic::CrossFade() {
  fadeLeft_ = 1;
  while (fadeLeft_ > 0) {
    if (firstMusicObject) firstMusicObject->volume = fadeLeft_;
    if (secondMusicObject) secondMusicObject->volume = 1 - fadeLeft_;
    const Seconds frame{engine().time().delta()};
    co_await frame;
    fadeLeft_ -= float(engine().time().delta());
  }
  if (firstMusicObject) engine().destroy(firstMusicObject->node());
}

}  // namespace cc
