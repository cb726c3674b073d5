#pragma once
// The live 3D scene pieces of one engine, in the order they were enabled:
// what the draw list and the main camera are found from without walking the
// scene tree. Kept by the pieces themselves (onEnable, onDisable).
// One per engine (engine.service<RenderScene>()); main thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace cc {

class Camera;
class DirectionalLight;
class MeshRenderer;
struct KeptCasters;

struct RenderScene {
  std::vector<MeshRenderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<DirectionalLight*> lights;
  uint64_t staticVersion = 1;               // grows whenever a static renderer comes or goes
  std::shared_ptr<const KeptCasters> kept;  // the static casters of staticVersion, made when first asked

  template <class T>
  static void add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
};

}  // namespace cc
