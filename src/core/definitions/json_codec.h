/*
 * Converts records to and from nlohmann JSON through two walkers with the same call syntax, so one
 * description serves both directions. Control alternates between walker and description: `Read` or
 * `Write` picks a branch by the member's static type, and a type that fits no branch is taken as a
 * record, wrapped in a nested walker and passed to its `Describe`. Pointers to polymorphic classes
 * go through `PolyRegistry`, which must hold a kind before a value of it is read or written. A
 * failed read throws midway, so members read before the bad one keep their new values.
 */
#pragma once

// One declarative description per record, walked by a reader and a writer: each record type has a
// `Describe(v, record)` overload that names its members once, `v("Name", record.Name)` (optional) or
// `v.Required("Name", record.Name)`. The reader checks every member's JSON type and reports the first
// mismatch as a SchemaError naming the member path; the caller decides what to skip.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/definitions/poly_base.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

using Json = nlohmann::json;

// A stored value that does not fit its member. `Member` is the dotted path ("ItemData.Requirements[2]").
class SchemaError : public std::runtime_error {
 public:
  // The base class is initialised before the members, so the message is composed while both
  // strings are still intact, and only afterwards are they moved. An empty member, as at the root
  // of a document, leaves the reason alone as the message.
  SchemaError(std::string member, std::string reason)
      : std::runtime_error(member.empty() ? reason : member + ": " + reason),
        Member(std::move(member)),
        Reason(std::move(reason)) {}
  std::string Member;
  std::string Reason;
};

// Nesting of stored records is bounded so that hostile files cannot exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

class JsonIn;
class JsonOut;

// Polymorphic members are stored as objects with a "$type" member naming the concrete class; each base
// has one registry of its kinds.
template <class Base>
class PolyRegistry {
 public:
  struct Kind {
    std::string name;
    std::function<std::shared_ptr<Base>()> make;
    std::function<void(JsonIn&, Base&)> read;
    std::function<void(JsonOut&, const Base&)> write;
  };
  // Created on first use, so a registration that runs during static initialisation already finds a
  // constructed registry.
  static PolyRegistry& Instance() {
    static PolyRegistry registry;
    return registry;
  }
  template <class T>
  void Add(std::string name);
  // The pointer leads into `_kinds`, and a later `Add` can reallocate that vector, so don't keep
  // the result across registrations.
  const Kind* Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_kinds[it->second];
  }
  const Kind* Find(const std::type_index& type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : &_kinds[it->second];
  }
  const std::vector<Kind>& Kinds() const { return _kinds; }

 private:
  // The two maps hold positions in this vector, not pointers, and so stay valid when it grows.
  // Entries must not be removed or reordered.
  std::vector<Kind> _kinds;
  std::unordered_map<std::string, std::size_t> _byName;
  std::unordered_map<std::type_index, std::size_t> _byType;
};

// Fills the second shared record from the first by walking the description twice (used for stub copies).
template <class T>
void CopyRecord(const T& from, T& to);

class JsonIn {
 public:
  static constexpr bool kReading = true;

  // Keeps a pointer to the JSON value, which must outlive the reader.
  JsonIn(const Json& j, std::string path = {}, int depth = 0)
      : _j(&j), _path(std::move(path)), _depth(depth) {
    // The root has depth 0 and each nested record adds one, so depth 64 is still read and 65
    // throws. Arrays, optionals and plain shared pointers add no level of their own.
    if (_depth > kMaxJsonDepth) throw SchemaError(_path, "nested too deeply");
    if (!_j->is_object())
      throw SchemaError(_path, "expected an object, found " + std::string(_j->type_name()));
  }

  template <class T>
  void operator()(const char* name, T& value) {
    auto it = _j->find(name);
    // Null counts as absent here: the member keeps the value it had, normally its default. The
    // null branches in `Read` are thus reached through `Required` or array elements, not from this
    // call.
    if (it == _j->end() || it->is_null()) return;
    Read(*it, value, Child(name));
  }
  template <class T>
  void Required(const char* name, T& value) {
    // Only presence is checked. A null goes on to `Read`, which accepts it for an optional or a
    // shared pointer and reports a type mismatch for a string or number.
    auto it = _j->find(name);
    if (it == _j->end()) throw SchemaError(Child(name), "required member is missing");
    Read(*it, value, Child(name));
  }
  const Json& json() const { return *_j; }
  const std::string& path() const { return _path; }
  int depth() const { return _depth; }

  template <class T>
  void Read(const Json& j, T& value, const std::string& path) {
    // Must come before the integral branch, because `std::is_integral_v<bool>` is true and a JSON
    // boolean would then be refused as a non-integer.
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) Fail(j, path, "a boolean");
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) Fail(j, path, "an integer");
      // The library keeps unsigned and signed integers apart, so each is checked in its own type
      // before the cast. For an 8-bit unsigned member 255 passes, 256 is out of range, and -1
      // fails the lower bound in the signed branch.
      if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Range(path);
        value = static_cast<T>(u);
      } else {
        auto s = j.get<std::int64_t>();
        if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (s > 0 &&
             static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
          Range(path);
        value = static_cast<T>(s);
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) Fail(j, path, "a number");
      double d = j.get<double>();
      if (!std::isfinite(d)) Range(path);
      if constexpr (std::is_same_v<T, float>) {
        // Checked before narrowing, since converting a double beyond float's range is undefined.
        // 1e39 is refused, while 0.1 is merely rounded.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) Range(path);
      }
      value = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) Fail(j, path, "a string");
      value = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      ReadEnum(j, value, path);
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) Fail(j, path, "an array");
      // The array replaces the old contents. Elements are built in place and then read, so an
      // error at index 2 leaves three elements, the last one incomplete.
      value.clear();
      value.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        value.emplace_back();
        Read(j[i], value.back(), path + "[" + std::to_string(i) + "]");
      }
    } else if constexpr (IsOptional<T>::value) {
      if (j.is_null()) {
        value.reset();
      } else {
        value.emplace();
        Read(j, *value, path);
      }
    } else if constexpr (IsSharedPtr<T>::value) {
      using E = typename T::element_type;
      if (j.is_null()) {
        value.reset();
      } else if constexpr (PolyStored<E>) {
        value = ReadPoly<typename PolyBaseOf<E>::Base, E>(j, path);
      } else {
        // A new object is made instead of filling the one already pointed to, so other owners of
        // the old object see no change.
        value = std::make_shared<E>();
        Read(j, *value, path);
      }
    } else {
      JsonIn nested(j, path, _depth + 1);
      Describe(nested, value);
    }
  }

  // A polymorphic member: "$type" names a registered kind derived from E.
  template <class Base, class E>
  std::shared_ptr<E> ReadPoly(const Json& j, const std::string& path) {
    if (!j.is_object()) Fail(j, path, "an object");
    auto t = j.find("$type");
    if (t == j.end()) throw SchemaError(path + ".$type", "required member is missing");
    if (!t->is_string()) Fail(*t, path + ".$type", "a string");
    const auto* kind = PolyRegistry<Base>::Instance().Find(t->get<std::string>());
    if (!kind) throw SchemaError(path + ".$type", "unknown class name \"" + t->get<std::string>() + "\"");
    std::shared_ptr<Base> made = kind->make();
    // The cast comes before the contents are read, so a registered class of the wrong branch is
    // refused early. `typed` shares ownership with `made`, so filling `*made` also fills the
    // object returned.
    auto typed = std::dynamic_pointer_cast<E>(made);
    if (!typed)
      throw SchemaError(path + ".$type", "class \"" + kind->name + "\" is not of the member's kind");
    // The nested reader sees the same object, "$type" included. Members that no description asks
    // for are ignored, so this one causes no error.
    JsonIn nested(j, path, _depth + 1);
    kind->read(nested, *made);
    return typed;
  }

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};
  template <class T>
  struct IsSharedPtr : std::false_type {};
  template <class T>
  struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

  std::string Child(const char* name) const { return _path.empty() ? std::string(name) : _path + "." + name; }
  [[noreturn]] static void Fail(const Json& j, const std::string& path, const char* expected) {
    throw SchemaError(path, std::string("expected ") + expected + ", found " + j.type_name());
  }
  [[noreturn]] static void Range(const std::string& path) { throw SchemaError(path, "value out of range"); }

  template <class E>
  void ReadEnum(const Json& j, E& value, const std::string& path) {
    using U = std::underlying_type_t<E>;
    if constexpr (DescribedEnum<E>) {
      if (j.is_string()) {
        const auto text = j.get<std::string>();
        for (const auto& m : EnumTraits<E>::Members()) {
          if (text == m.Name) {
            value = m.Value;
            return;
          }
        }
        throw SchemaError(path, "unknown value \"" + text + "\"");
      }
    }
    if (!j.is_number_integer()) Fail(j, path, "an enumeration name or number");
    // Reading through the underlying type reuses the integer range check: 300 for an 8-bit
    // unsigned enumeration is an error and does not wrap to 44.
    U raw{};
    Read(j, raw, path);
    if constexpr (DescribedEnum<E>) {
      // A number is held to the same members as a name; 0 is also every member's unset default, which
      // is how a record left at its defaults is written.
      if (raw != 0 && !FindEnumMember(static_cast<E>(raw))) throw SchemaError(path, "unknown value " + j.dump());
    }
    value = static_cast<E>(raw);
  }

  const Json* _j;
  std::string _path;
  int _depth;
};

class JsonOut {
 public:
  static constexpr bool kReading = false;

  // An existing object keeps its other members, and only described names are overwritten; any
  // other value is replaced by an empty object. The target is borrowed and must outlive the
  // writer.
  explicit JsonOut(Json& j) : _j(&j) {
    if (!_j->is_object()) *_j = Json::object();
  }

  // Members are written even at their defaults. An empty optional or pointer becomes null, which
  // the reader takes as unset.
  template <class T>
  void operator()(const char* name, const T& value) {
    (*_j)[name] = Write(value);
  }
  template <class T>
  void Required(const char* name, const T& value) {
    (*this)(name, value);
  }
  Json& json() { return *_j; }

  template <class T>
  static Json Write(const T& value) {
    // Strings must be caught here, because `std::string` also meets the container test below and
    // would come out as an array of character codes.
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
      return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
      if constexpr (DescribedEnum<T>) {
        // A value without a member name is written as its number. For a described enumeration the
        // reader accepts such a number only when it is 0.
        if (const auto* m = FindEnumMember(value)) return Json(m->Name);
      }
      return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (requires {
                           value.begin();
                           value.end();
                           value.size();
                           typename T::value_type;
                         }) {
      Json a = Json::array();
      for (const auto& e : value) a.push_back(Write(e));
      return a;
    } else if constexpr (requires {
                           value.has_value();
                           *value;
                         }) {
      return value ? Write(*value) : Json(nullptr);
    } else if constexpr (requires {
                           typename T::element_type;
                           value.get();
                         }) {
      using E = typename T::element_type;
      if (!value) return Json(nullptr);
      if constexpr (PolyStored<E>) {
        return WritePoly<typename PolyBaseOf<E>::Base>(*value);
      } else {
        return Write(*value);
      }
    } else {
      Json j = Json::object();
      JsonOut nested(j);
      // `Describe` takes a mutable record because the reader shares it. The cast is sound as long
      // as descriptions change nothing when writing; the writer itself takes members by const
      // reference.
      Describe(nested, const_cast<T&>(value));
      return j;
    }
  }

  template <class Base>
  static Json WritePoly(const Base& value) {
    // `typeid` gives the object's actual class and the match is exact, so an unregistered subclass
    // of a registered kind throws and is not stored as its parent.
    const auto* kind = PolyRegistry<Base>::Instance().Find(std::type_index(typeid(value)));
    if (!kind) throw std::logic_error(std::string("no stored form for class ") + typeid(value).name());
    Json j = Json::object();
    j["$type"] = kind->name;
    JsonOut nested(j);
    kind->write(nested, value);
    return j;
  }

 private:
  Json* _j;
};

template <class Base>
template <class T>
void PolyRegistry<Base>::Add(std::string name) {
  Kind kind;
  kind.name = name;
  kind.make = [] { return std::static_pointer_cast<Base>(std::make_shared<T>()); };
  // The unchecked cast relies on the object really being a `T`: the reader gets it from the same
  // kind's `make`, and the writer finds the kind by exact type.
  kind.read = [](JsonIn& in, Base& b) { Describe(in, static_cast<T&>(b)); };
  kind.write = [](JsonOut& out, const Base& b) { Describe(out, const_cast<T&>(static_cast<const T&>(b))); };
  // Both positions are taken before `push_back`, when the size equals the index the new kind will
  // get. Adding a name or type again points its map entry at the newer kind.
  _byType[std::type_index(typeid(T))] = _kinds.size();
  _byName[name] = _kinds.size();
  _kinds.push_back(std::move(kind));
}

// Only described members cross over, and objects behind shared pointers are created anew, not
// shared. A null member in `from` does not clear its counterpart, so `to` should start out fresh.
template <class T>
void CopyRecord(const T& from, T& to) {
  Json j = JsonOut::Write(from);
  JsonIn in(j);
  Describe(in, to);
}

}  // namespace varnhold
