#include "engine/node.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

namespace cc {

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m *= glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

Node::~Node() {
  // Children and components go with their node; the engine has already torn them down.
  components_.clear();
  children_.clear();
}

glm::mat4 Node::worldMatrix() const {
  glm::mat4 m = transform.localMatrix();
  for (Node* p = parent_; p; p = p->parent_) m = p->transform.localMatrix() * m;
  return m;
}

glm::vec3 Node::worldPosition() const { return glm::vec3(worldMatrix()[3]); }

void Node::setWorldPosition(const glm::vec3& p) {
  if (!parent_) {
    transform.position = p;
    return;
  }
  glm::mat4 inv = glm::inverse(parent_->worldMatrix());
  transform.position = glm::vec3(inv * glm::vec4(p, 1.0f));
}

glm::quat Node::worldRotation() const {
  glm::quat q = transform.rotation;
  for (Node* p = parent_; p; p = p->parent_) q = p->transform.rotation * q;
  return q;
}

void Node::setWorldRotation(const glm::quat& r) {
  transform.rotation = parent_ ? glm::inverse(parent_->worldRotation()) * r : r;
}

glm::vec3 Node::forward() const { return worldRotation() * glm::vec3(0, 0, -1); }
glm::vec3 Node::right() const { return worldRotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::up() const { return worldRotation() * glm::vec3(0, 1, 0); }

Node* Node::child(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name && !c->destroyed_) return c.get();
  return nullptr;
}

Node* Node::find(std::string_view path) const {
  const Node* n = this;
  while (n && !path.empty()) {
    auto slash = path.find('/');
    n = n->child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n == this ? nullptr : n);
}

void Node::setParent(Node* parent) {
  if (parent == parent_) return;
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("a node cannot become its own descendant");
  auto& from = engine_->siblingsOf(*this);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> owned = std::move(*it);
  from.erase(it);
  parent_ = parent;
  (parent ? parent->children_ : engine_->roots_).push_back(std::move(owned));
  setActive(activeSelf_);  // the new parent may change the active state in the hierarchy
}

size_t Node::siblingIndex() const {
  auto& sibs = engine_->siblingsOf(const_cast<Node&>(*this));
  for (size_t i = 0; i < sibs.size(); ++i)
    if (sibs[i].get() == this) return i;
  return 0;
}

void Node::setSiblingIndex(size_t index) {
  auto& sibs = engine_->siblingsOf(*this);
  size_t from = siblingIndex();
  index = std::min(index, sibs.size() - 1);
  auto owned = std::move(sibs[from]);
  sibs.erase(sibs.begin() + long(from));
  sibs.insert(sibs.begin() + long(index), std::move(owned));
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Node::setActive(bool active) {
  activeSelf_ = active;
  std::vector<Node*> changed;
  // Recompute the hierarchy flags first, then run the callbacks on a stable tree.
  std::function<void(Node&, bool)> walk = [&](Node& n, bool parentActive) {
    bool now = n.activeSelf_ && parentActive;
    if (now != n.activeInHierarchy_) {
      n.activeInHierarchy_ = now;
      changed.push_back(&n);
    }
    for (auto& c : n.children_) walk(*c, now);
  };
  walk(*this, parent_ ? parent_->activeInHierarchy_ : true);
  for (Node* n : changed) {
    std::vector<Component*> comps;
    for (auto& c : n->components_) comps.push_back(c.get());
    for (Component* c : comps) engine_->refreshLive(*c);
  }
}

Component& Node::attach(ComponentPtr c, const ComponentType& type) {
  Component& ref = *c;
  ref.node_ = this;
  ref.type_ = &type;
  components_.push_back(std::move(c));
  engine_->refreshLive(ref);
  return ref;
}

size_t Node::send(const std::string& method, const std::any& argument) {
  std::vector<Ref<Component>> receivers;
  for (auto& c : components_)
    if (!c->destroyed_ && c->type_->method(method)) receivers.emplace_back(c.get());
  size_t ran = 0;
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;
    const MethodInfo* m = c->type_->method(method);
    engine_->guard(*c, [&] { m->invoke(*c, argument); });
    ++ran;
  }
  return ran;
}

void Node::keepAcrossLoads() {
  if (parent_) setParent(nullptr);
  keep_ = true;
}

bool MethodBinding::invoke() const {
  Node* n = target.get();
  return n && n->send(method, argument) > 0;
}

}  // namespace cc
