#pragma once
// An ordered list that tells its listeners of every change: the action, the
// new items and the old items. Listeners added while a change is told hear
// the next one. Main thread only.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cc {

enum class CollectionAction { Add = 0, Remove = 1, Replace = 2, Move = 3, Reset = 4 };

template <class T>
struct CollectionChange {
  CollectionAction action = CollectionAction::Add;
  std::vector<T> newItems, oldItems;
};

template <class T>
class ObservableCollection {
 public:
  using Listener = std::function<void(const CollectionChange<T>&)>;
  using ListenerId = uint64_t;

  ObservableCollection() = default;
  explicit ObservableCollection(std::vector<T> items) : items_(std::move(items)) {}
  ObservableCollection(const ObservableCollection&) = delete;  // listeners belong to one collection
  ObservableCollection& operator=(const ObservableCollection&) = delete;

  const std::vector<T>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  const T& operator[](size_t i) const { return items_.at(i); }

  void add(T item) { insert(items_.size(), std::move(item)); }
  void insert(size_t at, T item) {
    if (at > items_.size()) throw std::out_of_range("ObservableCollection::insert: position past the end");
    items_.insert(items_.begin() + std::ptrdiff_t(at), item);
    tell({CollectionAction::Add, {std::move(item)}, {}});
  }
  bool remove(const T& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return false;
    removeAt(size_t(it - items_.begin()));
    return true;
  }
  void removeAt(size_t at) {
    T old = items_.at(at);
    items_.erase(items_.begin() + std::ptrdiff_t(at));
    tell({CollectionAction::Remove, {}, {std::move(old)}});
  }
  void replace(size_t at, T item) {
    T old = std::exchange(items_.at(at), item);
    tell({CollectionAction::Replace, {std::move(item)}, {std::move(old)}});
  }
  void move(size_t from, size_t to) {
    T item = items_.at(from);
    items_.erase(items_.begin() + std::ptrdiff_t(from));
    items_.insert(items_.begin() + std::ptrdiff_t(std::min(to, items_.size())), item);
    tell({CollectionAction::Move, {item}, {item}});
  }
  void clear() {
    std::vector<T> old = std::move(items_);
    items_.clear();
    tell({CollectionAction::Reset, {}, std::move(old)});
  }

  ListenerId listen(Listener fn) {
    listeners_.push_back({++lastId_, std::make_shared<Listener>(std::move(fn))});
    return lastId_;
  }
  void unlisten(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  void tell(const CollectionChange<T>& change) {
    auto now = listeners_;  // a listener may unlisten itself or others
    for (auto& entry : now) {
      ListenerId id = entry.first;
      if (std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }))
        (*entry.second)(change);
    }
  }

  std::vector<T> items_;
  std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace cc
