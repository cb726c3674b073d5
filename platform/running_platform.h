#pragma once
// Which kind of device the game runs on, as the engine reports it. Code that
// picks per-platform settings (ad-unit ids, input modules) asks this service;
// the frontend or a test sets it. Desktop covers the editor and the headless
// runner. Main thread only.

namespace cc {

enum class DevicePlatform { Desktop, Android, Ios };

struct RunningPlatform {
  DevicePlatform kind = DevicePlatform::Desktop;
  bool handheld() const { return kind != DevicePlatform::Desktop; }
};

}  // namespace cc
