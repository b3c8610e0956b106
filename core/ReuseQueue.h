#pragma once
// A first-in first-out queue whose storage is reused: taking from the
// front and giving back at the end allocate nothing once it has grown to
// the largest number it held. For the idle copies and sources that the
// game hands out and takes back many times a second.

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class ReuseQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  const T& front() const { return items_[head_]; }

  T TakeFront() {
    T value = std::move(items_[head_]);
    items_[head_] = T{};
    if (++head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    }
    return value;
  }
  template <class... Args>
  void PushBack(Args&&... args) {
    // Close the gap at the front before the storage would have to grow.
    if (head_ > 0 && items_.size() == items_.capacity()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    items_.emplace_back(std::forward<Args>(args)...);
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }

  auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
  size_t head_ = 0;
};
