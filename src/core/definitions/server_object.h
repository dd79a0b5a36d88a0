#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/data_asset.h"
#include "shared/util/server_object_data.h"

namespace varnhold {

// Definitions shown in the world through a scene-object template loaded by address.
class ITemplate {
 public:
  virtual ~ITemplate() = default;
};

// Templates are loaded by address at run time; the authoring accessors fail with this.
class TemplateNotLoadableError : public std::runtime_error {
 public:
  explicit TemplateNotLoadableError(const std::string& path)
      : std::runtime_error("The template at \"" + path +
                           "\" cannot be loaded at run time through ITemplate; load it by address") {}
};

// A definition the server knows under ServerData.ServerId. Equality with another definition compares
// the ids; the object's own identity (hash sets, ==) stays the asset's.
class ServerObject : public engine::DataAsset, public IServerObjectData {
 public:
  ServerObject() = default;

  virtual bool Equals(const ServerObject* other) const;
  const varnhold::ServerObjectData& ServerData() const override { return _serverData; }
  varnhold::ServerObjectData& ServerData() { return _serverData; }
  virtual void SetServerData(const varnhold::ServerObjectData& data) { _serverData.ServerId = data.ServerId; }
  std::int32_t ServerId() const { return _serverData.ServerId; }

  // The concrete class name, for authoring displays.
  std::string ObjectType() const;

 private:
  varnhold::ServerObjectData _serverData;
};

}  // namespace varnhold
