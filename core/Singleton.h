#pragma once
// A plain-object singleton, created on first use with T's parameterless
// constructor. Creation takes a lock per class, so two threads asking first
// get the same object; a constructor that throws leaves it absent.

#include <memory>
#include <mutex>

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (T* p = instance_.get()) return p;
    std::lock_guard<std::mutex> lock(lockObj_);
    if (!instance_) instance_.reset(new T());
    return instance_.get();
  }

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  static inline std::unique_ptr<T> instance_;
  static inline std::mutex lockObj_;
};
