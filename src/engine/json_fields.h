#pragma once

// Readers and writers for the member lists of authored data assets. For the .cpp files that register
// asset kinds only: it brings the JSON library with it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Reads the members a field list names: a member that is absent or null keeps the field's default, one
// of the wrong kind fails the read with a DataAssetError that names it ("<kind> member 'X' is not ...").
class JsonFieldsIn {
 public:
  JsonFieldsIn(const nlohmann::json& j, const char* kind) : _j(j), _kind(kind) {}

  const nlohmann::json* Find(const char* name) const;

  void operator()(const char* name, bool& v) const;
  void operator()(const char* name, std::int32_t& v) const;
  void operator()(const char* name, float& v) const;
  void operator()(const char* name, std::string& v) const;

  [[noreturn]] void Bad(const char* name, const char* expected) const;
  bool ReadBool(const nlohmann::json& m, const char* name) const;
  // Whole numbers within 32 bits only: a fraction or a number out of range is refused, never cast.
  std::int32_t ReadInt(const nlohmann::json& m, const char* name) const;
  float ReadFloat(const nlohmann::json& m, const char* name) const;
  const nlohmann::json& Array(const nlohmann::json& m, const char* name) const;

  const char* Kind() const { return _kind; }

 private:
  const nlohmann::json& _j;
  const char* _kind;
};

// Writes the members a field list names.
class JsonFieldsOut {
 public:
  explicit JsonFieldsOut(nlohmann::json& j) : _j(j) {}

  void operator()(const char* name, const bool& v) const { _j[name] = v; }
  void operator()(const char* name, const std::int32_t& v) const { _j[name] = v; }
  void operator()(const char* name, const float& v) const { _j[name] = v; }
  void operator()(const char* name, const std::string& v) const { _j[name] = v; }

 protected:
  nlohmann::json& _j;
};

}  // namespace engine
