#pragma once
// Scene objects. A Node has a name, a tag, an active flag, a transform and a
// list of components, and owns its children. Nodes are made, copied and
// destroyed through the Engine; game code keeps Ref<Node> handles to them.
// Main thread only.

#include <any>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/component_pool.h"
#include "engine/object.h"

namespace cc {

class Engine;

struct Transform {
  glm::vec3 position{0.0f};                    // local, relative to the parent
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // local
  glm::vec3 scale{1.0f};                       // local
  glm::mat4 localMatrix() const;
};

class Node : public Object {
 public:
  Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
  Node(const Node&) = delete;  // copies go through Engine::copy, which remaps handles
  Node& operator=(const Node&) = delete;
  ~Node() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  std::string tag;
  Transform transform;

  // World placement through the parent chain.
  glm::mat4 worldMatrix() const;
  glm::vec3 worldPosition() const;
  void setWorldPosition(const glm::vec3& p);
  glm::quat worldRotation() const;
  void setWorldRotation(const glm::quat& r);
  // World directions of the node's axes: forward is -z (where a camera looks), right +x, up +y.
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  // Hierarchy.
  Node* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Node& child(size_t index) const { return *children_.at(index); }
  // The first direct child with this name, active or not; null when none.
  Node* child(std::string_view name) const;
  // A descendant by a path of child names ("Panel/Text"), active or not; null when none.
  Node* find(std::string_view path) const;
  // Moves this node under `parent` (null: to the scene's roots), as the last child.
  void setParent(Node* parent);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  std::string path() const;  // "Root/Child/This"

  // Active flags: own, and with every ancestor active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Components.
  template <class T, class... A>
  T& add(A&&... args);
  template <class T>
  T* get() const;
  // This node's or the first descendant's component of type T (depth first).
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  // Every component of type T on this node and below (depth first).
  template <class T>
  std::vector<T*> getAll(bool includeInactive = false) const;
  const std::vector<ComponentPtr>& components() const { return components_; }

  // Runs the named method on every component of this node that has it;
  // returns how many ran. Exceptions are logged, one component at a time.
  size_t send(const std::string& method, const std::any& argument = {});

  // Survive single scene loads (a child is first moved to the roots).
  void keepAcrossLoads();
  bool keptAcrossLoads() const { return keep_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class Engine;
  Component& attach(ComponentPtr c, const ComponentType& type);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Engine* engine_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<ComponentPtr> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keep_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
};

// A method on a target object, by name: what a button's click runs.
struct MethodBinding {
  Ref<Node> target;
  std::string method;
  std::any argument;
  // Sends the message; false when the target is gone or nothing had the method.
  bool invoke() const;
  // Copies of a subtree point their bindings at the copied target.
  void remapHandles(const RemapFn& map) { detail::remapRef(target, map); }
};

}  // namespace cc
