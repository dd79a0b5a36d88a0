#pragma once

// What the client-message and server-message tests share: ids and records to fill messages with, the
// field numbers of a written body, and a body wrapped in its root.

#include <google/protobuf/unknown_field_set.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/util/guid.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

using Bytes = std::vector<std::uint8_t>;

// An id whose sixteen bytes count up from first.
inline Guid TestGuid(std::uint8_t first) {
  Guid::Bytes b{};
  for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return Guid(b);
}

// The field numbers of a body, in the order written, read by libprotobuf rather than by our reader.
inline std::vector<int> FieldNumbersOf(const Bytes& body) {
  google::protobuf::UnknownFieldSet set;
  std::vector<int> numbers;
  if (!set.ParseFromArray(body.data(), static_cast<int>(body.size()))) return {-1};
  for (int i = 0; i < set.field_count(); ++i) numbers.push_back(set.field(i).number());
  return numbers;
}

// The parts of a written root, read by libprotobuf rather than by our reader: the body sub-message first,
// then field 1 (the type) and, on a server root for an addressed message, field 2 (the entity id).
struct RootParts {
  bool Valid = false;
  std::uint32_t BodyNumber = 0;
  Bytes Body;
  std::uint64_t TypeField = 0;
  bool HasEntity = false;
};

inline RootParts SplitRoot(const Bytes& bytes) {
  using google::protobuf::UnknownField;
  RootParts parts;
  google::protobuf::UnknownFieldSet set;
  if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) || set.field_count() < 2 ||
      set.field_count() > 3) {
    return parts;
  }
  const auto& body = set.field(0);
  const auto& type = set.field(1);
  if (body.type() != UnknownField::TYPE_LENGTH_DELIMITED || type.number() != 1 ||
      type.type() != UnknownField::TYPE_VARINT) {
    return parts;
  }
  if (set.field_count() == 3) {
    if (set.field(2).number() != 2 || set.field(2).type() != UnknownField::TYPE_LENGTH_DELIMITED)
      return parts;
    parts.HasEntity = true;
  }
  parts.Valid = true;
  parts.BodyNumber = static_cast<std::uint32_t>(body.number());
  parts.Body.assign(body.length_delimited().begin(), body.length_delimited().end());
  parts.TypeField = type.varint();
  return parts;
}

// The body at field number id, then the root's field 1 with the given type value.
inline Bytes BodyInRoot(std::uint32_t id, const Bytes& body, std::uint32_t typeField) {
  Bytes out;
  auto varint = [&out](std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  };
  varint((static_cast<std::uint64_t>(id) << 3) | 2);
  varint(body.size());
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(0x08);
  varint(typeField);
  return out;
}

// A stack with every wire member set.
inline std::shared_ptr<InventorySlot> FullSlot(std::int32_t itemId) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->ItemCount = 3;
  slot->Durability = 70;
  slot->SlotId = -2;
  slot->FailedEnhanceCount = 1;
  slot->Skin = SkinSlot{itemId + 1};
  slot->Sockets = std::vector<SocketSlot>{{0}, {itemId + 2}};
  slot->Augment = SkinSlot{itemId + 3};
  return slot;
}

inline std::shared_ptr<CharacterData> FullCharacter() {
  auto data = std::make_shared<CharacterData>();
  data->Name = "Ysolde";
  data->ClassType = 1;
  data->HairIndex = 2;
  data->ClothesTopIndex = 3;
  data->ClothesBottomIndex = 4;
  data->SkinType = 5;
  data->BodyType = 2;
  data->FactionId = 7;
  data->AvatarId = 200;
  data->UserLevel = UserLevel::Tester;
  data->PlayerGuid = TestGuid(0x40);
  return data;
}

}  // namespace varnhold
