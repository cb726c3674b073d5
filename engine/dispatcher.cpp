/*
 * Passes work between threads through a locked queue that the dispatcher and its posters own
 * together.
 */
#include "engine/dispatcher.h"

#include <exception>

namespace cc {

bool Poster::post(std::function<void()> fn) const {
  if (!q_) return false;
  std::lock_guard lock(q_->mutex);
  if (q_->closed) return false;
  q_->work.push_back(std::move(fn));
  return true;
}

Dispatcher::~Dispatcher() {
  std::lock_guard lock(q_->mutex);
  // Posters may keep the queue alive after this; the flag makes their later posts return false.
  q_->closed = true;
  q_->work.clear();
}

size_t Dispatcher::runPending(const std::function<void(const char*)>& onError) {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(q_->mutex);
    // Taking the batch and running it unlocked lets a piece of work post more without deadlocking.
    batch.swap(q_->work);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      onError(e.what());
    } catch (...) {
      onError("unknown exception");
    }
  }
  return batch.size();
}

size_t Dispatcher::pendingCount() const {
  std::lock_guard lock(q_->mutex);
  return q_->work.size();
}

}  // namespace cc
