#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object.h"

namespace engine {

// Base of every data asset (definitions, configurations). Readable and writable as JSON through the
// DataAssetRegistry; the JSON names the class in "$type".
class DataAsset : public Object {
 public:
  DataAsset() = default;
  ~DataAsset() override = default;

  // The registered class name of this asset (set when read or made through the registry).
  const std::string& TypeName() const { return _typeName; }
  // The address it was loaded from, empty for a copy or an asset made in code.
  const std::string& Address() const { return _address; }

  // Called after the asset's fields were read (e.g. to build lookups or sort values).
  virtual void OnLoaded() {}

 private:
  friend class DataAssetRegistry;
  friend class AssetSystem;
  std::string _typeName;
  std::string _address;
};

// A data asset file or bundle entry that cannot be read.
class DataAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits for JSON from outside (files, the network): parsing refuses deeper nesting and larger texts.
struct JsonLimits {
  std::size_t maxDepth = 64;
  std::size_t maxBytes = 64u << 20;
};
// Parses the text within the limits; nullopt and an error text otherwise. Never throws.
std::optional<nlohmann::json> ParseJsonLimited(std::string_view text, std::string& error,
                                               JsonLimits limits = {});

// Class-by-name registry of data-asset types: reading, writing and deep copies.
class DataAssetRegistry {
 public:
  template <class T>
  using Reader = std::function<void(const nlohmann::json&, T&)>;
  template <class T>
  using Writer = std::function<void(const T&, nlohmann::json&)>;
  template <class T>
  using Cloner = std::function<std::shared_ptr<T>(const T&)>;

  // Registers T under typeName. Without a cloner a copy is made by writing and reading back, which needs
  // a writer; without both, Clone fails for T.
  template <class T>
  void Register(std::string typeName, Reader<T> read, Writer<T> write = nullptr, Cloner<T> clone = nullptr) {
    static_assert(std::is_base_of_v<DataAsset, T>);
    Entry e;
    e.type = typeid(T);
    e.make = [] { return std::static_pointer_cast<DataAsset>(std::make_shared<T>()); };
    if (read) e.read = [read](const nlohmann::json& j, DataAsset& a) { read(j, static_cast<T&>(a)); };
    if (write)
      e.write = [write](const DataAsset& a, nlohmann::json& j) { write(static_cast<const T&>(a), j); };
    if (clone) {
      e.clone = [clone](const DataAsset& a) {
        return std::static_pointer_cast<DataAsset>(clone(static_cast<const T&>(a)));
      };
    }
    std::lock_guard lock(_mutex);
    _byType[typeid(T)] = typeName;
    _entries[std::move(typeName)] = std::move(e);
  }

  bool Knows(const std::string& typeName) const;
  std::vector<std::string> TypeNames() const;
  // The registered name of T's class, empty when T is not registered.
  template <class T>
  std::string NameOf() const {
    std::lock_guard lock(_mutex);
    auto it = _byType.find(typeid(T));
    return it == _byType.end() ? std::string() : it->second;
  }

  // A new asset of the class named in j["$type"] (or typeName when given), with its fields read from j.
  // Throws DataAssetError for an unknown class or fields that do not fit (the reader's json errors are
  // turned into DataAssetError too).
  std::shared_ptr<DataAsset> Read(const nlohmann::json& j, const std::string& typeName = {}) const;
  template <class T>
  std::shared_ptr<T> ReadAs(const nlohmann::json& j) const {
    auto asset = std::dynamic_pointer_cast<T>(Read(j));
    if (!asset) throw DataAssetError("Data asset is not of the expected class");
    return asset;
  }
  // Parses text first (within the limits).
  std::shared_ptr<DataAsset> ReadText(std::string_view text) const;

  // The asset as JSON, "$type" first. Throws DataAssetError without a writer.
  nlohmann::json Write(const DataAsset& asset) const;

  // A deep copy: a new object of the same class with equal fields. Throws DataAssetError when the class
  // has neither a cloner nor a writer.
  std::shared_ptr<DataAsset> Clone(const DataAsset& asset) const;
  template <class T>
  std::shared_ptr<T> CloneAs(const T& asset) const {
    return std::dynamic_pointer_cast<T>(Clone(asset));
  }

 private:
  struct Entry {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<DataAsset>()> make;
    std::function<void(const nlohmann::json&, DataAsset&)> read;
    std::function<void(const DataAsset&, nlohmann::json&)> write;
    std::function<std::shared_ptr<DataAsset>(const DataAsset&)> clone;
  };
  const Entry* Find(const std::string& typeName) const;
  std::string NameOfType(const DataAsset& asset) const;

  mutable std::mutex _mutex;
  std::map<std::string, Entry> _entries;
  std::map<std::type_index, std::string> _byType;
};

}  // namespace engine
