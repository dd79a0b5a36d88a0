#pragma once

namespace varnhold {

// The shared library's plain singleton: one instance of T, made with T's parameterless constructor on
// first access and kept for the rest of the run.
template <typename T>
class Singleton {
 public:
  static T& Instance() {
    static T instance;
    return instance;
  }

  Singleton() = delete;
};

}  // namespace varnhold
