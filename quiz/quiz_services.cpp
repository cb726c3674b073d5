#include "quiz/quiz_services.h"

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "platform/ads/ad_sdk.h"

namespace cc::quiz {

namespace {
Preferences& prefs(Engine& e) { return e.service<Preferences>(); }

Animation* animationOf(const Node& node) { return node.get<Animation>(); }

// The clip's state, added under the clip's own name when the node lacks it.
AnimationState* stateFor(Animation& anim, const AnimationClipRef& clip) {
  if (!clip) return nullptr;
  if (AnimationState* s = anim.state(clip->name)) return s;
  return &anim.addClip(clip);
}
}  // namespace

int prefInt(Engine& e, const std::string& key, int fallback) { return prefs(e).getInt(key, fallback); }
float prefFloat(Engine& e, const std::string& key, float fallback) { return prefs(e).getFloat(key, fallback); }
void setPrefInt(Engine& e, const std::string& key, int value) { prefs(e).setInt(key, value); }
void setPrefFloat(Engine& e, const std::string& key, float value) { prefs(e).setFloat(key, value); }
bool hasPref(Engine& e, const std::string& key) { return prefs(e).has(key); }
void deletePref(Engine& e, const std::string& key) { prefs(e).remove(key); }
void flushPrefs(Engine& e) { prefs(e).flush(); }

void playOnce(Node& source, const SoundClip& clip) {
  if (auto* audio = source.get<AudioSource>(); audio && clip) audio->playOneShot(clip);
}
void stopAudio(Node& source) {
  if (auto* audio = source.get<AudioSource>()) audio->stop();
}

bool hasClipAnimation(const Node& node) { return animationOf(node) != nullptr; }

// A node switched on this frame gets its first late-frame call only next
// frame: pose it now, so the clip's first pose (a slot faded out) shows at once
// instead of one frame of the end pose.
void playClip(Node& node, const AnimationClipRef& clip) {
  if (Animation* anim = animationOf(node))
    if (AnimationState* s = stateFor(*anim, clip); s && anim->play(s->name())) anim->sample();
}

void queueClip(Node& node, const AnimationClipRef& clip) {
  if (Animation* anim = animationOf(node))
    if (AnimationState* s = stateFor(*anim, clip)) anim->playQueued(s->name());
}

void playDefaultClip(Node& node, float speed) {
  Animation* anim = animationOf(node);
  if (!anim || !anim->clip) return;
  // The speed is the state's: set it before playing, so a backwards play starts at the end.
  stateFor(*anim, anim->clip)->speed = speed;
  if (anim->play()) anim->sample();
}

double defaultClipLength(const Node& node) {
  Animation* anim = animationOf(node);
  return anim && anim->clip ? double(anim->clip->length) : 0.0;
}

bool isAnimationPlaying(const Node& node) {
  Animation* anim = animationOf(node);
  return anim && anim->isPlaying();
}

void stopAnimation(Node& node) {
  if (Animation* anim = animationOf(node)) anim->stop();
}

void playState(Node& node, std::string_view state) {
  if (Animation* anim = animationOf(node)) anim->play(std::string(state));
}

double stateTime(const Node& node, std::string_view state) {
  Animation* anim = animationOf(node);
  AnimationState* s = anim ? anim->state(state) : nullptr;
  return s ? double(s->time) : 0.0;
}

double stateLength(const Node& node, std::string_view state) {
  Animation* anim = animationOf(node);
  AnimationState* s = anim ? anim->state(state) : nullptr;
  return s ? double(s->length()) : 0.0;
}

void sampleState(Node& node, std::string_view state, double time) {
  Animation* anim = animationOf(node);
  AnimationState* s = anim ? anim->state(state) : nullptr;
  if (!s) return;
  s->time = float(time);
  s->enabled = true;
  anim->sample();
  s->enabled = false;
}

float inputAxis(Engine& e, std::string_view axis) { return e.service<Input>().axis(axis); }
float inputAxisRaw(Engine& e, std::string_view axis) { return e.service<Input>().axisRaw(axis); }
bool mouseButtonWentDown(Engine& e, int button) { return e.service<Input>().pointerButtonDown(button); }
int touchCount(Engine& e) { return int(e.service<Input>().touchCount()); }
void setMultiTouch(Engine& e, bool enabled) { e.service<Input>().setMultiTouch(enabled); }

bool isHandheld(Engine& e) { return e.service<Application>().isMobile(); }

void initialiseAds(Engine& e) { e.service<AdSdk>().initialize({}); }

}  // namespace cc::quiz
