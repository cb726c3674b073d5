/*
 * Keeps integer and float preferences in two maps held by one engine service, and answers the
 * sound, animation, input and platform calls with empty bodies or fixed neutral results. The
 * setters keep a key in at most one map, so the last write decides its type.
 */
#include "quiz/quiz_services.h"

#include <unordered_map>

#include "engine/engine.h"

namespace cc::quiz {

namespace {
// Stand-in for the engine's preference store until it lands: same calls, kept in memory.
struct PreferenceStandIn {
  std::unordered_map<std::string, int> ints;
  std::unordered_map<std::string, float> floats;
};
}  // namespace

int prefInt(Engine& e, const std::string& key, int fallback) {
  auto& p = e.service<PreferenceStandIn>();
  // Looks up with find because operator[] would insert a zero, and hasPref would then report a key
  // nobody set. A key stored as a float counts as absent here: after setPrefFloat of 2.5, prefInt
  // with fallback 7 returns 7.
  auto it = p.ints.find(key);
  return it == p.ints.end() ? fallback : it->second;
}
float prefFloat(Engine& e, const std::string& key, float fallback) {
  auto& p = e.service<PreferenceStandIn>();
  auto it = p.floats.find(key);
  return it == p.floats.end() ? fallback : it->second;
}
void setPrefInt(Engine& e, const std::string& key, int value) {
  auto& p = e.service<PreferenceStandIn>();
  // Without this erase, a key set to 1.5 and then to 2 would still give 1.5 from prefFloat.
  p.floats.erase(key);
  p.ints[key] = value;
}
void setPrefFloat(Engine& e, const std::string& key, float value) {
  auto& p = e.service<PreferenceStandIn>();
  p.ints.erase(key);
  p.floats[key] = value;
}
bool hasPref(Engine& e, const std::string& key) {
  auto& p = e.service<PreferenceStandIn>();
  return p.ints.contains(key) || p.floats.contains(key);
}
void deletePref(Engine& e, const std::string& key) {
  auto& p = e.service<PreferenceStandIn>();
  // Erasing an absent key does nothing, so the stored type need not be known.
  p.ints.erase(key);
  p.floats.erase(key);
}

// Stand-ins for audio, clip animation, input and platform until the engine has them.
void playOnce(Node&, const SoundClip&) {}
void stopAudio(Node&) {}
bool hasClipAnimation(const Node&) { return false; }
void playClip(Node&, const AnimationClipRef&) {}
void queueClip(Node&, const AnimationClipRef&) {}
void playDefaultClip(Node&, float) {}
double defaultClipLength(const Node&) { return 0; }
bool isAnimationPlaying(const Node&) { return false; }
void stopAnimation(Node&) {}
void playState(Node&, std::string_view) {}
double stateTime(const Node&, std::string_view) { return 0; }
// Equals stateTime, so a test for time >= length holds at once.
double stateLength(const Node&, std::string_view) { return 0; }
void sampleState(Node&, std::string_view, double) {}
float inputAxis(Engine&, std::string_view) { return 0; }
float inputAxisRaw(Engine&, std::string_view) { return 0; }
bool mouseButtonWentDown(Engine&, int) { return false; }
int touchCount(Engine&) { return 0; }
void setMultiTouch(Engine&, bool) {}
bool isHandheld(Engine&) { return false; }
void initialiseAds(Engine&) {}

}  // namespace cc::quiz
