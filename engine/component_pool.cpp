/*
 * Serves a request from the freed slots of its size class, then from the class's current block,
 * then from a new block. Blocks are kept until the pool itself goes, and memory must come back
 * with the size it was requested with.
 */
#include "engine/component_pool.h"

#include <new>

#include "engine/component.h"

namespace cc::detail {

void* ComponentPool::allocate(size_t size) {
  if (size > kMaxPooled) return ::operator new(size, std::align_val_t(kGranule));
  // Rounds up: 40 bytes fall in class 3, with slots of 48.
  size_t k = classOf(size);
  if (FreeSlot* s = free_[k]) {
    free_[k] = s->next;
    return s;
  }
  size_t bytes = k * kGranule;
  if (cursor_[k] == nullptr || cursor_[k] + bytes > end_[k]) {
    // new[] of std::byte is aligned for any fundamental type; slots are multiples of 16.
    blocks_.push_back(std::make_unique<std::byte[]>(kBlockSize));
    cursor_[k] = blocks_.back().get();
    end_[k] = cursor_[k] + kBlockSize;
  }
  void* p = cursor_[k];
  cursor_[k] += bytes;
  return p;
}

void ComponentPool::release(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kMaxPooled) {
    ::operator delete(p, std::align_val_t(kGranule));
    return;
  }
  size_t k = classOf(size);
  auto* s = static_cast<FreeSlot*>(p);
  // The link lives in the freed memory itself.
  s->next = free_[k];
  free_[k] = s;
}

void ComponentDelete::operator()(Component* c) const noexcept {
  if (!c) return;
  // Read before the destructor runs, since the type is reached through the component.
  size_t size = c->type().size;
  c->~Component();
  pool->release(c, size);
}

}  // namespace cc::detail
