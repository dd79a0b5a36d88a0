#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnhold {

// Whole numbers of the sandbox's own files. A number of another kind, or one outside the type's range, is
// a damaged file: the readers report it and leave the file as it is, never casting a value out of range.
template <class T>
T WholeNumber(const nlohmann::json& v) {
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                    : v.is_number_integer() ? v.get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                                                  v.get<std::int64_t>() <= std::numeric_limits<T>::max()
                                            : false;
  if (!fits) throw std::runtime_error("not a whole number in range: " + v.dump());
  return static_cast<T>(v.get<std::int64_t>());
}

template <class T>
T WholeNumberOr(const nlohmann::json& object, const char* key, T fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : WholeNumber<T>(*it);
}

template <class T>
std::vector<T> WholeNumbersOr(const nlohmann::json& object, const char* key) {
  std::vector<T> out;
  auto it = object.find(key);
  if (it == object.end()) return out;
  if (!it->is_array()) throw std::runtime_error(std::string("not a list: ") + key);
  for (const nlohmann::json& v : *it) out.push_back(WholeNumber<T>(v));
  return out;
}

}  // namespace varnhold
