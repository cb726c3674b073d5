#pragma once
// A fixed set of database connections lent to one request at a time. A
// borrower waits at most the request's deadline, then gets DatabaseError (Busy).

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "server/store.h"

namespace cc::server {

template <class Connection>
class Pool {
 public:
  explicit Pool(std::chrono::milliseconds wait) : wait_(wait) {}
  Pool(const Pool&) = delete;  // owns the connections
  Pool& operator=(const Pool&) = delete;

  void add(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(c.get());
    all_.push_back(std::move(c));
  }

  class Lease {
   public:
    Lease(Pool& pool, Connection* c) : pool_(pool), c_(c) {}
    ~Lease() { pool_.giveBack(c_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() const { return *c_; }
    Connection* operator->() const { return c_; }

   private:
    Pool& pool_;
    Connection* c_;
  };

  Lease borrow() {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, wait_, [&] { return !idle_.empty(); }))
      throw DatabaseError(DatabaseError::Code::Busy, "every database connection stayed busy past the deadline");
    Connection* c = idle_.back();
    idle_.pop_back();
    return Lease(*this, c);
  }

 private:
  void giveBack(Connection* c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(c);
    }
    ready_.notify_one();
  }

  std::chrono::milliseconds wait_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Connection*> idle_;
  std::vector<std::unique_ptr<Connection>> all_;
};

}  // namespace cc::server
