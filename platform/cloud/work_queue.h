#pragma once
// One worker thread that runs jobs in the order they were pushed. push() may
// be called from any thread. The destructor runs what is queued, then joins.
// Internal to platform/cloud.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cc {

class WorkQueue {
 public:
  WorkQueue();
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;  // owns a thread
  WorkQueue& operator=(const WorkQueue&) = delete;

  void push(std::function<void()> job);
  // Blocks until every job pushed before the call has run.
  void waitUntilIdle();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts after the members above exist
};

}  // namespace cc
