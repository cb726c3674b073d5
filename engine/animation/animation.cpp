#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/color.h"
#include "engine/engine.h"

namespace cc {

float Curve::sample(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  return lo->value + (hi->value - lo->value) * ((time - lo->time) / span);
}

AnimationClipData& AnimationClipData::animate(std::string path, std::string component, std::string field,
                                              std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  if (!keys.empty()) length = std::max(length, keys.back().time);
  properties.push_back({std::move(path), std::move(component), std::move(field), Curve{std::move(keys)}});
  return *this;
}

glm::vec4 TransformTrack::sample(float t) const {
  const size_t n = std::min(times.size(), values.size());
  if (n == 0)
    return channel == Channel::Scale      ? glm::vec4(1)
           : channel == Channel::Rotation ? glm::vec4(0, 0, 0, 1)
                                          : glm::vec4(0);
  if (t <= times.front()) return values.front();
  if (t >= times[n - 1]) return values[n - 1];
  const size_t hi = size_t(std::upper_bound(times.begin(), times.begin() + long(n), t) - times.begin());
  const size_t lo = hi - 1;
  const float span = times[hi] - times[lo];
  if (interpolation == Interpolation::Step || span <= 0) return values[lo];
  const float f = (t - times[lo]) / span;
  if (channel != Channel::Rotation) return glm::mix(values[lo], values[hi], f);
  const glm::vec4 a = values[lo], b = values[hi];
  const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f);
  return {q.x, q.y, q.z, q.w};
}

AnimationClipData& AnimationClipData::track(TransformTrack t) {
  if (!t.times.empty()) length = std::max(length, t.times.back());
  tracks.push_back(std::move(t));
  return *this;
}

// ---- AnimationState ----------------------------------------------------------

AnimationState::AnimationState(std::string name, AnimationClip clip)
    : wrapMode(clip ? clip->wrapMode : WrapMode::Once), name_(std::move(name)), clip_(std::move(clip)) {}

float AnimationState::normalizedTime() const {
  float len = length();
  return len > 0 ? time / len : 0.0f;
}

float AnimationState::wrappedTime() const {
  float len = length();
  if (len <= 0) return 0;
  switch (wrapMode) {
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return std::clamp(time, 0.0f, len);
    case WrapMode::Loop: {
      float t = std::fmod(time, len);
      return t < 0 ? t + len : t;
    }
    case WrapMode::PingPong: {
      float t = std::fmod(std::fabs(time), 2 * len);
      return t > len ? 2 * len - t : t;
    }
  }
  return 0;
}

// ---- Animation ---------------------------------------------------------------

Animation::Animation(const Animation& o) : Component(o), clip(o.clip), playOnStart(o.playOnStart), queue_(o.queue_) {
  for (auto& s : o.states_) states_.push_back(std::make_unique<AnimationState>(*s));
}

void Animation::describe(Describe<Animation>& d) {
  d.name("Animation")
      .field("clip", &Animation::clip)
      .field("playOnStart", &Animation::playOnStart)
      .method("Play", &Animation::playByName)
      .method("Stop", &Animation::stopAll);
}

AnimationState& Animation::addClip(AnimationClip c, std::string name) {
  if (name.empty() && c) name = c->name;
  if (!clip) clip = c;
  for (auto& s : states_)
    if (s->name() == name) {
      *s = AnimationState(std::move(name), std::move(c));
      return *s;
    }
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(c)));
  return *states_.back();
}

void Animation::removeClip(std::string_view name) {
  std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
  std::erase(queue_, name);
}

AnimationState* Animation::state(std::string_view name) {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
  return const_cast<Animation*>(this)->state(name);
}

bool Animation::play() {
  if (!clip) {
    engine().log().warning(label() + ": no default clip to play");
    return false;
  }
  for (auto& s : states_)
    if (s->clip() == clip) return play(s->name());
  return play(addClip(clip).name());
}

bool Animation::play(const std::string& name) {
  AnimationState* s = state(name);
  if (!s) {
    engine().log().warning(label() + ": no clip named '" + name + "'");
    return false;
  }
  queue_.clear();
  for (auto& other : states_)
    if (other.get() != s) other->enabled = false, other->weight = 1, other->fade_ = 0;
  start(*s);
  return true;
}

bool Animation::crossFade(const std::string& name, float seconds) {
  AnimationState* s = state(name);
  if (!s) {
    engine().log().warning(label() + ": no clip named '" + name + "'");
    return false;
  }
  if (!(seconds > 0)) return play(name);
  queue_.clear();
  for (auto& other : states_)
    if (other.get() != s && other->enabled) other->fade_ = -1.0f / seconds;
  if (!s->enabled) {
    start(*s);
    s->weight = 0;
  }
  s->fade_ = s->weight < 1 ? 1.0f / seconds : 0.0f;
  return true;
}

void Animation::start(AnimationState& s) {
  s.time = s.speed < 0 ? s.length() : 0.0f;
  s.enabled = true;
  s.justStarted_ = true;
  s.weight = 1;
  s.fade_ = 0;
}

bool Animation::playQueued(const std::string& name) {
  if (!state(name)) {
    engine().log().warning(label() + ": no clip named '" + name + "'");
    return false;
  }
  if (!isPlaying()) return play(name);
  queue_.push_back(name);
  return true;
}

void Animation::stop() {
  queue_.clear();
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
    s->weight = 1;
    s->fade_ = 0;
  }
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 1;
    s->fade_ = 0;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(std::string_view name) const {
  const AnimationState* s = state(name);
  return s && s->enabled;
}

void Animation::sample() {
  // Those fading out lie under the others.
  baseApplied_ = false;
  for (int pass = 0; pass < 2; ++pass)
    for (auto& s : states_)
      if (s->enabled && (s->fade_ < 0) == (pass == 0)) apply(*s, s->wrappedTime());
}

void Animation::advanceFade(AnimationState& s, float dt) {
  if (s.fade_ == 0) return;
  s.weight = std::clamp(s.weight + s.fade_ * dt, 0.0f, 1.0f);
  if (s.fade_ > 0 && s.weight >= 1) s.fade_ = 0;
  if (s.fade_ < 0 && s.weight <= 0) {
    s.enabled = false;
    s.time = 0;
    s.weight = 1;
    s.fade_ = 0;
  }
}

void Animation::onStart() {
  if (playOnStart && clip && !isPlaying()) play();
}

void Animation::onLateFrame() {
  // Those playing now: a queued clip that takes over below waits for the next frame to advance.
  // Those fading out first: the others' poses blend over theirs.
  std::vector<AnimationState*> playing;
  for (int pass = 0; pass < 2; ++pass)
    for (auto& s : states_)
      if (s->enabled && (s->fade_ < 0) == (pass == 0)) playing.push_back(s.get());
  if (playing.empty()) return;  // at rest, as most are most of the time
  baseApplied_ = false;
  float dt = float(engine().time().delta());
  const bool reduced = calmWhenReduced && engine().service<MotionSettings>().reduced;
  for (AnimationState* p : playing) {
    AnimationState& s = *p;
    if (s.justStarted_) {
      s.justStarted_ = false;
    } else {
      s.time += dt * s.speed;
      advanceFade(s, dt);
      if (!s.enabled) continue;  // faded out
    }

    float len = s.length();
    bool forward = s.speed >= 0;
    bool pingPong = s.wrapMode == WrapMode::PingPong;
    float cycle = pingPong ? 2 * len : len;  // a ping-pong pass goes there and back
    if (reduced) {
      const bool loops = (s.wrapMode == WrapMode::Loop || pingPong) && queue_.empty();
      s.time = loops ? (forward ? 0.0f : cycle) : (forward ? cycle : 0.0f);
      if (loops) {
        apply(s, s.wrappedTime());
        continue;
      }
    }
    bool pastEnd = forward ? s.time >= cycle : s.time <= 0;
    if (!pastEnd) {
      apply(s, s.wrappedTime());
      continue;
    }
    bool finishes = s.wrapMode == WrapMode::Once || !queue_.empty() || len <= 0;
    if (!finishes) {
      if (s.wrapMode == WrapMode::ClampForever)
        s.time = forward ? len : 0.0f;
      else
        s.time = forward ? std::fmod(s.time, cycle) : cycle + std::fmod(s.time, cycle);
      apply(s, s.wrappedTime());
      continue;
    }
    apply(s, forward && !pingPong ? len : 0.0f);
    s.enabled = false;
    s.time = 0;
    // The next queued clip takes over at once, from its start.
    while (!queue_.empty()) {
      std::string next = std::move(queue_.front());
      queue_.erase(queue_.begin());
      if (AnimationState* n = state(next)) {
        start(*n);
        n->justStarted_ = false;
        apply(*n, n->wrappedTime());
        break;
      }
    }
  }
}

// ---- writing properties ------------------------------------------------------

namespace {

using Kind = detail::PropertyTarget::Kind;

int channelIndex(std::string_view ch, bool colour) {
  static constexpr std::string_view vec = "xyzw", rgba = "rgba";
  if (ch.size() != 1) return -1;
  auto p = (colour ? rgba : vec).find(ch[0]);
  return p == std::string_view::npos ? -1 : int(p);
}

// The float (or other number) a field name designates inside a value of `type` at `base`.
bool locate(std::type_index type, void* base, std::string_view channel, Kind& kind, void*& address) {
  auto scalar = [&](Kind k) {
    if (!channel.empty()) return false;
    kind = k;
    address = base;
    return true;
  };
  auto vector = [&](int size, bool colour) {
    int i = channelIndex(channel, colour);
    if (i < 0 || i >= size) return false;
    kind = Kind::Float;
    address = static_cast<float*>(base) + i;
    return true;
  };
  if (type == typeid(float)) return scalar(Kind::Float);
  if (type == typeid(double)) return scalar(Kind::Double);
  if (type == typeid(int)) return scalar(Kind::Int);
  if (type == typeid(bool)) return scalar(Kind::Bool);
  if (type == typeid(glm::vec2)) return vector(2, false);
  if (type == typeid(glm::vec3)) return vector(3, false);
  if (type == typeid(glm::vec4)) return vector(4, false);
  if (type == typeid(Color)) return vector(4, true);
  return false;
}

}  // namespace

void Animation::resolve(AnimationState& s, size_t index) {
  const AnimatedProperty& p = s.clip()->properties[index];
  detail::PropertyTarget& t = s.targets_.list[index];
  t.kind = Kind::Missing;
  t.owner.reset();
  t.address = nullptr;

  std::string_view field = p.field, channel;
  if (auto dot = field.find('.'); dot != std::string_view::npos) {
    channel = field.substr(dot + 1);
    field = field.substr(0, dot);
  }
  Node* target = p.path.empty() ? &node() : node().find(p.path);
  bool found = false;
  if (target && p.component == "Transform") {
    Transform& tr = target->transform;
    void* base = field == "position" ? static_cast<void*>(&tr.position) : field == "scale" ? &tr.scale : nullptr;
    found = base && locate(typeid(glm::vec3), base, channel, t.kind, t.address);
    if (found) t.owner = Ref<Object>(target);
  } else if (target) {
    for (auto& c : target->components()) {
      if (c->type().name != p.component) continue;
      if (const FieldInfo* f = c->type().field(std::string(field)))
        found = locate(f->type, f->address(*c), channel, t.kind, t.address);
      if (found) t.owner = Ref<Object>(c.get());
      break;
    }
  }
  if (!found) {
    t.kind = Kind::Missing;
    if (!t.warned)
      engine().log().warning(label() + ": clip '" + s.name() + "' animates " + p.component + "." + p.field + " at '" +
                             p.path + "', which is not there");
    t.warned = true;
  }
}

void Animation::applyTracks(AnimationState& s, float time, float w) {
  const auto& tracks = s.clip()->tracks;
  auto& nodes = s.targets_.nodes;
  if (nodes.size() != tracks.size()) nodes.assign(tracks.size(), {});
  for (size_t i = 0; i < tracks.size(); ++i) {
    const TransformTrack& t = tracks[i];
    Node* target = nodes[i].get();
    if (!target) {
      target = t.path.empty() ? &node() : node().find(t.path);
      if (!target) continue;  // a part this copy of the model lacks
      nodes[i] = Ref<Node>(target);
    }
    const glm::vec4 v = t.sample(time);
    Transform& tr = target->transform;
    switch (t.channel) {
      case TransformTrack::Channel::Translation:
        tr.position = glm::mix(tr.position, glm::vec3(v), w);
        break;
      case TransformTrack::Channel::Scale:
        tr.scale = glm::mix(tr.scale, glm::vec3(v), w);
        break;
      case TransformTrack::Channel::Rotation: {
        const glm::quat q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        tr.rotation = w >= 1 ? q : glm::normalize(glm::slerp(tr.rotation, q, w));
        break;
      }
    }
  }
}

void Animation::apply(AnimationState& s, float time) {
  if (!s.clip()) return;
  // The first clip applied in a frame lays the whole pose; those after it blend over it.
  const float w = baseApplied_ ? std::clamp(s.weight, 0.0f, 1.0f) : 1.0f;
  baseApplied_ = true;
  applyTracks(s, time, w);
  auto& targets = s.targets_.list;
  const auto& props = s.clip()->properties;
  if (targets.size() != props.size()) targets.assign(props.size(), {});
  for (size_t i = 0; i < props.size(); ++i) {
    detail::PropertyTarget& t = targets[i];
    // A target that went away (or never was) is looked up again: it may be back.
    if (t.kind == Kind::Unresolved || t.kind == Kind::Missing || !t.owner) resolve(s, i);
    if (t.kind == Kind::Missing) continue;
    float v = props[i].curve.sample(time);
    switch (t.kind) {
      case Kind::Float: {
        float& f = *static_cast<float*>(t.address);
        f = w >= 1 ? v : f + (v - f) * w;
        break;
      }
      case Kind::Double: {
        double& d = *static_cast<double*>(t.address);
        d = w >= 1 ? v : d + (v - d) * w;
        break;
      }
      case Kind::Int:
        if (w >= 0.5f) *static_cast<int*>(t.address) = int(std::lround(v));
        break;
      case Kind::Bool:
        if (w >= 0.5f) *static_cast<bool*>(t.address) = v > 0.5f;
        break;
      default:
        break;
    }
  }
}

}  // namespace cc
