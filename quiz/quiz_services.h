#pragma once
// The few engine services the quiz controller reaches besides the scene tree
// and the UI canvas: the preference store, sounds on an audio source, clip
// animations, input axes, the platform and the advertising SDK's start-up.
// Each is one small call here, so the controller reads as game logic and a
// service swap touches this file only. Stored keys come from world/keys.h.
//
// Not for: anything the engine header already offers (time, random, log,
// routines), nor the save store and the cloud service, which the end of a run
// uses directly. Main thread only.

#include <string>
#include <string_view>

#include "engine/animation/animation.h"
#include "engine/media/media.h"

namespace cc {

class Engine;
class Node;
using AnimationClipRef = AnimationClip;  // shared, immutable clip data

namespace quiz {

// Preference store (engine/store/preferences.h). An absent key reads as the fallback.
int prefInt(Engine& e, const std::string& key, int fallback = 0);
float prefFloat(Engine& e, const std::string& key, float fallback = 0);
void setPrefInt(Engine& e, const std::string& key, int value);
void setPrefFloat(Engine& e, const std::string& key, float value);
bool hasPref(Engine& e, const std::string& key);
void deletePref(Engine& e, const std::string& key);
// Writes what changed to the preference file now (a failure is logged by the store).
void flushPrefs(Engine& e);

// Sounds on the audio source of `source`; a node without one plays nothing.
void playOnce(Node& source, const SoundClip& clip);
void stopAudio(Node& source);

// Clip animation on a node; every call is a no-op on a node without one.
bool hasClipAnimation(const Node& node);
// Adds the clip under its name when the node lacks it, then plays it.
void playClip(Node& node, const AnimationClipRef& clip);
// Plays the clip after the one playing.
void queueClip(Node& node, const AnimationClipRef& clip);
// Plays the node's default clip at `speed` (negative: backwards from its end).
void playDefaultClip(Node& node, float speed = 1);
double defaultClipLength(const Node& node);
bool isAnimationPlaying(const Node& node);
void stopAnimation(Node& node);
void playState(Node& node, std::string_view state);
double stateTime(const Node& node, std::string_view state);
double stateLength(const Node& node, std::string_view state);
// Poses the node as the state looks at `time`, and leaves the state stopped.
void sampleState(Node& node, std::string_view state, double time);

// Input (engine/input/input.h).
float inputAxis(Engine& e, std::string_view axis);
float inputAxisRaw(Engine& e, std::string_view axis);
bool mouseButtonWentDown(Engine& e, int button);
int touchCount(Engine& e);
void setMultiTouch(Engine& e, bool enabled);

// A phone or tablet rather than a desktop (engine/app/application.h).
bool isHandheld(Engine& e);

// Starts the advertising SDK; its completion is not awaited.
void initialiseAds(Engine& e);

}  // namespace quiz
}  // namespace cc
