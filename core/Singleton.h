#pragma once
// A plain-object singleton, created on first use with T's parameterless
// constructor. The instance is a function-local static: the language makes
// its creation thread-safe (a second thread asking during creation waits for
// it, and every thread sees the finished object), and a constructor that
// throws leaves it absent, so the next call tries again.

#include <memory>

template <class T>
class Singleton {
 public:
  static T* Instance() {
    static const std::unique_ptr<T> instance(new T());
    return instance.get();
  }

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;
};
