#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "protocol/wire/proto_reader.h"
#include "protocol/wire/proto_writer.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/packets/server_packet.h"
#include "shared/map/tile_position.h"

// The per-key writer and reader of the server model, over boxed values. Include after the wire tables of
// the types they are instantiated for.

namespace varnhold {
// Boxed as themselves; every other keyed type is a class, boxed as std::shared_ptr of it.
template <typename T>
concept ServerModelValueRecord = std::is_same_v<T, TilePosition> || std::is_same_v<T, TilePositionF>;

template <typename T>
concept ServerModelValueType = std::is_enum_v<T> || ServerModelValueRecord<T>;

template <typename T>
concept ServerModelFamily = requires {
  typename WireTable<T>::Subtypes;
};

// A class is boxed as std::shared_ptr of its own class; message keys also take the root's pointer.
template <typename T>
std::shared_ptr<T> UnboxServerModelClass(const std::any& boxed) {
  if (const auto* p = std::any_cast<std::shared_ptr<T>>(&boxed)) return *p;
  if constexpr (std::is_base_of_v<ServerPacket, T> && !std::is_same_v<ServerPacket, T>) {
    if (const auto* root = std::any_cast<std::shared_ptr<ServerPacket>>(&boxed)) {
      if (!*root) return nullptr;
      if (auto cast = std::dynamic_pointer_cast<T>(*root)) return cast;
      const ServerPacket& held = **root;
      ThrowInvalidCast(typeid(held), typeid(T));
    }
  }
  ThrowInvalidCast(boxed.type(), typeid(std::shared_ptr<T>));
}

template <typename T>
void WriteServerModelKey(const std::any& boxed, ProtoWriter& w) {
  if constexpr (ServerModelValueType<T>) {
    const auto* value = std::any_cast<T>(&boxed);
    if (value == nullptr) ThrowInvalidCast(boxed.type(), typeid(T));
    if constexpr (ServerModelValueRecord<T>) {
      WireSerializer::WriteBody<T>(w, *value);
    } else {
      w.WriteKey(1, WireType::Varint);
      w.WriteInt32(static_cast<std::int32_t>(*value));
    }
  } else {
    static_assert(
        requires { sizeof(WireTable<T>); }, "every keyed record has a wire table");
    auto object = UnboxServerModelClass<T>(boxed);
    if (!object) ThrowNullValue();
    WireSerializer::WriteBody<T>(w, *object);
  }
}

template <typename T>
std::any ReadServerModelKey(std::any boxed, ProtoReader& r) {
  if constexpr (ServerModelValueRecord<T>) {
    // Starts from the value handed in, so an absent field keeps its part of it.
    T value{};
    if (boxed.has_value()) {
      const auto* start = std::any_cast<T>(&boxed);
      if (start == nullptr) ThrowInvalidCast(boxed.type(), typeid(T));
      value = *start;
    }
    WireSerializer::ReadBody<T>(r, value);
    return value;
  } else if constexpr (ServerModelValueType<T>) {
    // The caller has read the field header; a starting value plays no part.
    return static_cast<T>(r.ReadInt32());
  } else {
    std::shared_ptr<T> object = boxed.has_value() ? UnboxServerModelClass<T>(boxed) : nullptr;
    if constexpr (ServerModelFamily<T>) {
      WireSerializer::ReadFamilyBody<T>(r, object);
    } else {
      if (!object) object = std::make_shared<T>();
      WireSerializer::ReadBody<T>(r, *object);
    }
    return object;
  }
}

}  // namespace varnhold
