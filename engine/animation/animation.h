#pragma once
// Clip animation: named clips of float curves that write fields of components
// on the animated node or below it (a position, a scale, a colour channel, a
// fill amount) and of node tracks that move, turn and scale the nodes below it
// (a model's limbs, as glTF files store them), played by name on scaled time,
// queued one after another, cross-faded, stopped, scrubbed by hand (set a
// state's time, then sample()).
//
// Not a blend tree or a state machine: one clip plays at a time (playing one
// stops the others), or two while one fades into the other; curves are linear
// between their keys, node tracks linear or stepped. Main thread only.
//
//   auto show = std::make_shared<AnimationClipData>();
//   show->name = "Show";
//   show->animate("", "Transform", "scale.x", {{0, 0}, {0.25f, 1}});
//   show->animate("Bar", "Image", "fillAmount", {{0, 0}, {0.5f, 1}});
//   node.add<Animation>().addClip(show);
//   anim.play("Show");

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace cc {

class Node;

// What a clip does when its time runs past its end (or, backwards, its start).
enum class WrapMode {
  Once,          // applies the end pose and stops
  Loop,          // starts again from the other end
  PingPong,      // turns round at each end
  ClampForever,  // holds the end pose and stays playing
};

struct Keyframe {
  float time = 0;
  float value = 0;
};

// A float over time: linear between keys, flat before the first and after the last.
struct Curve {
  std::vector<Keyframe> keys;  // sorted by time
  float sample(float time) const;
};

// The float a curve writes: `field` of the first component named `component`
// on the node at `path` below the animated node ("" is the animated node).
// A vector or colour field names its channel: "position.x", "color.a".
// The pseudo-component "Transform" offers the node's "position" and "scale".
struct AnimatedProperty {
  std::string path;
  std::string component;
  std::string field;
  Curve curve;
};

enum class Interpolation { Linear, Step };

// A node's translation, rotation or scale over time. Values are xyz (w unused)
// or a rotation's quaternion as (x, y, z, w); rotations are interpolated along
// the shorter arc. Flat before the first key and after the last.
struct TransformTrack {
  enum class Channel { Translation, Rotation, Scale };
  std::string path;  // the node below the animated one ("" is the animated node)
  Channel channel = Channel::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;       // ascending
  std::vector<glm::vec4> values;  // one per time
  glm::vec4 sample(float time) const;
};

struct AnimationClipData {
  std::string name;
  float length = 0;  // seconds; animate() and track() grow it to the last key
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimatedProperty> properties;
  std::vector<TransformTrack> tracks;

  // Adds a curve (keys sorted by time here).
  AnimationClipData& animate(std::string path, std::string component, std::string field, std::vector<Keyframe> keys);
  // Adds a node track (its times must ascend and match its values).
  AnimationClipData& track(TransformTrack track);
};
// Clips are immutable once shared, so many nodes can play one clip.
using AnimationClip = std::shared_ptr<const AnimationClipData>;

namespace detail {
// A property resolved to the memory it writes. Copies start unresolved: a
// copied node must write its own components, not the source's.
struct PropertyTarget {
  enum class Kind { Unresolved, Missing, Float, Double, Int, Bool };
  Kind kind = Kind::Unresolved;
  Ref<Object> owner;  // the node or component holding the value
  void* address = nullptr;
  bool warned = false;
};
struct PropertyTargets {
  PropertyTargets() = default;
  PropertyTargets(const PropertyTargets&) {}
  PropertyTargets& operator=(const PropertyTargets&) {
    list.clear();
    nodes.clear();
    return *this;
  }
  std::vector<PropertyTarget> list;
  std::vector<Ref<Node>> nodes;  // one per node track; null until found
};
}  // namespace detail

// One clip held by an Animation, with its playback state.
class AnimationState {
 public:
  AnimationState(std::string name, AnimationClip clip);

  const std::string& name() const { return name_; }
  const AnimationClip& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0.0f; }

  float time = 0;   // seconds since the start, before wrapping
  float speed = 1;  // negative plays backwards (from the end when played)
  WrapMode wrapMode;
  bool enabled = false;  // playing: advanced each frame and applied by sample()
  // How much of the pose this clip gives, 0 to 1: below 1 while it fades in
  // over the clips fading out (crossFade()).
  float weight = 1;

  // time / length (0 for a clip of no length).
  float normalizedTime() const;
  void setNormalizedTime(float t) { time = t * length(); }
  // Where in the clip `time` falls once the wrap mode is applied.
  float wrappedTime() const;

 private:
  friend class Animation;
  std::string name_;
  AnimationClip clip_;
  bool justStarted_ = false;  // the frame it was played in samples time 0 (or the end)
  float fade_ = 0;            // weight per second while fading: > 0 in, < 0 out
  detail::PropertyTargets targets_;
};

// The player's wish for less movement on screen: a clip that plays once goes
// straight to its end (so what waits for it goes on at once) and a looping
// one holds its first frame.
struct MotionSettings {
  bool reduced = false;
};

class Animation : public Component {
 public:
  Animation() = default;
  Animation(const Animation& o);
  // The default clip; the first clip added becomes it when none is set.
  AnimationClip clip;
  bool playOnStart = false;  // play the default clip when the component starts
  // With less movement wished (MotionSettings), loops hold still and clips
  // that play once jump to their end. A walking figure keeps its steps: off.
  bool calmWhenReduced = true;

  // Adds a clip under `name` (empty: the clip's own name), replacing one of that name.
  AnimationState& addClip(AnimationClip clip, std::string name = {});
  void removeClip(std::string_view name);
  // The state of a clip by name; null when there is none.
  AnimationState* state(std::string_view name);
  const AnimationState* state(std::string_view name) const;
  bool hasClip(std::string_view name) const { return state(name) != nullptr; }
  size_t clipCount() const { return states_.size(); }

  // Plays the default clip, or a clip by name, from its start (from its end
  // when its speed is negative), stopping the others and the queue. False,
  // with a warning, when there is no such clip.
  bool play();
  bool play(const std::string& name);
  // Fades `name` in over `seconds` while the clips playing now fade out and
  // stop: the pose blends from theirs to its own, without a jump. A clip that
  // is playing already goes on from where it is. False, with a warning, when
  // there is no such clip.
  bool crossFade(const std::string& name, float seconds);
  // Plays `name` once the clip now playing reaches its end (at once when none plays).
  bool playQueued(const std::string& name);
  // Stops every clip (or one) and rewinds it; the queue is dropped.
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // Applies every enabled state at its current time, now.
  void sample();

  void onStart() override;
  void onLateFrame() override;
  static void describe(Describe<Animation>& d);

 private:
  void start(AnimationState& s);
  void apply(AnimationState& s, float time);
  void resolve(AnimationState& s, size_t index);
  void applyTracks(AnimationState& s, float time, float weight);
  void advanceFade(AnimationState& s, float dt);
  // Unambiguous forms for describe().
  bool playByName(std::string name) { return play(name); }
  void stopAll() { stop(); }

  std::vector<std::unique_ptr<AnimationState>> states_;  // stable addresses for callers
  std::vector<std::string> queue_;
  bool baseApplied_ = false;  // within one sampling: a clip has laid the pose already
};

}  // namespace cc
