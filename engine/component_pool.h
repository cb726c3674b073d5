#pragma once
// Memory for components: one pool per engine, size classes of 16 bytes carved
// from 64 KiB blocks. Components of one type made one after another sit next
// to each other, so the frame loop walks memory in order instead of hopping
// between nodes. Internal to the engine. Main thread only.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace cc {

class Component;

namespace detail {

class ComponentPool {
 public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kMaxPooled = 1024;  // larger components use the ordinary heap
  static constexpr size_t kBlockSize = 64 * 1024;

  ComponentPool() = default;
  ComponentPool(const ComponentPool&) = delete;  // hands out memory it owns
  ComponentPool& operator=(const ComponentPool&) = delete;

  void* allocate(size_t size);
  void release(void* p, size_t size) noexcept;

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  static size_t classOf(size_t size) { return (size + kGranule - 1) / kGranule; }
  std::array<FreeSlot*, kMaxPooled / kGranule + 1> free_{};
  std::array<std::byte*, kMaxPooled / kGranule + 1> cursor_{}, end_{};
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

// Destroys a component and gives its memory back to the pool it came from.
struct ComponentDelete {
  ComponentPool* pool = nullptr;
  void operator()(Component* c) const noexcept;
};

}  // namespace detail

using ComponentPtr = std::unique_ptr<Component, detail::ComponentDelete>;

}  // namespace cc
