#pragma once
// The few engine services the quiz controller reaches besides the scene tree
// and the UI canvas: the preference store, sounds on an audio source, clip
// animations, input axes and the platform. Each is one small call here, so the
// controller reads as game logic and a service swap touches this file only.
//
// Not for: anything the engine header already offers (time, random, log, routines).
// Main thread only.
//
// Several of these services are still landing in the engine. Until they do, the
// calls below marked "stand-in" keep a behaviour a headless test can rely on
// (preferences in memory, no sound, no animation, no input) and say so.

#include <memory>
#include <string>
#include <string_view>

#include "engine/media/media.h"

namespace cc {

class Engine;
class Node;
class AnimationClip;  // a clip of the engine's clip animation
using AnimationClipRef = std::shared_ptr<AnimationClip>;

namespace quiz {

// Preference store (stand-in: in memory, per engine).
int prefInt(Engine& e, const std::string& key, int fallback = 0);
float prefFloat(Engine& e, const std::string& key, float fallback = 0);
void setPrefInt(Engine& e, const std::string& key, int value);
void setPrefFloat(Engine& e, const std::string& key, float value);
bool hasPref(Engine& e, const std::string& key);
void deletePref(Engine& e, const std::string& key);

// Sounds on the audio source of `source` (stand-in: nothing plays).
void playOnce(Node& source, const SoundClip& clip);
void stopAudio(Node& source);

// Clip animation on a node (stand-in: no node carries one).
bool hasClipAnimation(const Node& node);
// Adds the clip under its name when the node lacks it, then plays it.
void playClip(Node& node, const AnimationClipRef& clip);
// Plays the clip after the one playing.
void queueClip(Node& node, const AnimationClipRef& clip);
void playDefaultClip(Node& node, float speed = 1);
double defaultClipLength(const Node& node);
bool isAnimationPlaying(const Node& node);
void stopAnimation(Node& node);
void playState(Node& node, std::string_view state);
double stateTime(const Node& node, std::string_view state);
double stateLength(const Node& node, std::string_view state);
// Poses the node as the state looks at `time`, without playing it.
void sampleState(Node& node, std::string_view state, double time);

// Input (stand-in: no device moves).
float inputAxis(Engine& e, std::string_view axis);
float inputAxisRaw(Engine& e, std::string_view axis);
bool mouseButtonWentDown(Engine& e, int button);
int touchCount(Engine& e);
void setMultiTouch(Engine& e, bool enabled);

// Platform (stand-in: the desktop).
bool isHandheld(Engine& e);

// Advertising SDK start-up; its completion is not awaited (stand-in: nothing to start).
void initialiseAds(Engine& e);

}  // namespace quiz
}  // namespace cc
