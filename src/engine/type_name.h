#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// The readable form of a mangled type name (as std::type_info and std::type_index give it).
inline std::string DemangledName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// The qualified name of a type as written in code ("varnhold::SoundManager").
inline std::string TypeName(const std::type_info& type) { return DemangledName(type.name()); }

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace engine
