#pragma once

// Declarative wire tables. Each record or message states its table ONCE, next to its codec, as a
// specialization of WireTable<T>; the generic writer and reader (protocol/wire/wire_serializer.h) walk
// it. A row is Field<tag>(member, form, when):
//
//   member   a member pointer (&T::Member), or Accessor<T>(getter, setter) for a member that must be
//            adjusted whenever it is written or read (see below)
//   form     Wire::Int32 (also Wire::Enum), Wire::Int64, Wire::UInt32, Wire::Bool, Wire::Float,
//            Wire::Double, Wire::String, Wire::Bytes, Wire::Guid, Wire::Timestamp, Wire::DateTime (the
//            scaled form), Wire::Message (a record with its own WireTable), Wire::Root<Base> (an element
//            written and read through Base's subtype family), Wire::ReplacingMap(...)/Wire::AddingMap(...)
//   when     When::Always, When::NotNull, When::NotZero, When::True, When::HasValue, When::NotEmpty, or
//            When::If(predicate) with predicate(const Member&) or predicate(const T&, const Member&)
//
// The member's C++ type says the rest:
//   std::int32_t, std::int64_t, std::int16_t, std::uint8_t, bool, float, double, any enum   scalars
//   std::string                       text that is never null (an empty text is written under NotNull)
//   std::optional<std::string>        text that may be null
//   std::vector<std::uint8_t> + Wire::Bytes   bytes (std::optional<...> when null differs from empty)
//   Guid, DateTime                    with Wire::Guid, Wire::Timestamp or Wire::DateTime
//   std::optional<X> of a scalar      an optional member ("has value")
//   R (a record held by value)        a structure-type record such as TilePosition
//   std::optional<R>, std::shared_ptr<R>   a nullable record; a subtype family needs std::shared_ptr<Base>
//   std::vector<E>, std::optional<std::vector<E>>   a list (repeated, one field per element); numeric and
//                                     enum lists also read the packed form
//   any map type (std::unordered_map, std::map, insertion-ordered maps with find/emplace/insert_or_assign)
//
// Examples:
//
//   // A plain record and a record with a nested record list.
//   template <> struct WireTable<SocketSlot> {
//     static constexpr auto Fields = std::tuple{Field<1>(&SocketSlot::ItemId, Wire::Int32, When::Always)};
//   };
//   template <> struct WireTable<InventorySlot> {
//     static constexpr auto Fields = std::tuple{
//         Field<1>(&InventorySlot::ItemId, Wire::Int32, When::Always),
//         Field<5>(&InventorySlot::SlotId, Wire::Int32, When::NotZero),   // int16 member
//         Field<7>(&InventorySlot::Skin, Wire::Message, When::NotNull),   // std::optional<SkinSlot>
//         Field<8>(&InventorySlot::Sockets, Wire::Message, When::NotNull)};  // list of SocketSlot
//   };
//
//   // An enum member, an optional member, a Timestamp, an after-read hook.
//   template <> struct WireTable<GuildData> {
//     static constexpr auto Fields = std::tuple{
//         Field<1>(&GuildData::GuildGuid, Wire::Guid, When::Always),
//         Field<9>(&GuildData::StarSkill, Wire::Enum, When::HasValue)};  // std::optional<GuildSkillType>
//     static void AfterRead(GuildData& value) { value.OnDeserialized(); }  // optional
//   };
//
//   // A subtype family: the base lists its subtypes by field number; each subtype has its own table with
//   // its own members only. The base is held as std::shared_ptr<BuffData> wherever it is a member.
//   template <> struct WireTable<BuffData> {
//     using Subtypes = SubtypeList<Subtype<10, StatEffectBuffData>, Subtype<20, EffectBuffData>>;
//     // static constexpr auto Fields = std::tuple{...};  the base's own members, when it has any
//   };
//   template <> struct WireTable<EffectBuffData> {
//     static constexpr auto Fields =
//         std::tuple{Field<1>(&EffectBuffData::BuffPercent, Wire::Int32, When::NotZero)};
//   };
//
//   // Maps: key form and condition, value form and condition. An adding map fails on a repeated key.
//   template <> struct WireTable<Guild> {
//     static constexpr auto Fields = std::tuple{
//         Field<3>(&Guild::GuildSkills,
//                  Wire::AddingMap(Wire::Enum, When::Always, Wire::Int64, When::Always), When::NotNull)};
//   };
//   template <> struct WireTable<ServerRemoteConfigsPacket> {
//     static constexpr auto Fields = std::tuple{Field<1>(
//         &ServerRemoteConfigsPacket::Data,
//         Wire::ReplacingMap(Wire::String, When::If([](const std::string& s) { return !s.empty(); }),
//                            Wire::String, When::If([](const std::string& s) { return !s.empty(); })),
//         When::NotNull)};
//   };
//
//   // A member read and written through an adjusting accessor (the slot's count is raised first).
//   Field<1>(Accessor<ClientDestroyBagItemPacket>(
//                [](const ClientDestroyBagItemPacket& p) { return ValidatedSlot(p.InventorySlot); },
//                [](ClientDestroyBagItemPacket& p, std::shared_ptr<InventorySlot> v) {
//                  p.InventorySlot = std::move(v);
//                }),
//            Wire::Message, When::NotNull)
//   The getter's result (by value or const reference) is what is written; on reading the reader takes the
//   getter's result, merges the field into it and hands it to the setter.
//
// Rules the mechanism applies by itself: members are written in the order the table lists them (list
// them in ascending tag order); a polymorphic record is refused unless its runtime class is exactly T
// ("Unexpected sub-type: "); a family writes the subtype's body first, at the subtype's number, then the
// base's own fields; a null element in a list fails the write.

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace varnhold {

// Specialize for every record and message type that has a wire form.
template <typename T>
struct WireTable;

// Wire forms.
struct Int32Form {};
struct Int64Form {};
struct UInt32Form {};
struct BoolForm {};
struct FloatForm {};
struct DoubleForm {};
struct StringForm {};
struct BytesForm {};
struct GuidForm {};
struct TimestampForm {};
struct DateTimeForm {};
struct MessageForm {};
template <typename Base>
struct RootForm {};

enum class MapMode { Replace, Add };

template <typename KeyForm, typename KeyWhen, typename ValueForm, typename ValueWhen, MapMode Mode>
struct MapForm {
  KeyWhen KeyCondition;
  ValueWhen ValueCondition;
};

// Written-when conditions.
struct AlwaysWhen {};
struct NotNullWhen {};
struct NotZeroWhen {};
struct TrueWhen {};
struct HasValueWhen {};
struct NotEmptyWhen {};
template <typename Predicate>
struct IfWhen {
  Predicate Test;
};

struct Wire {
  static constexpr Int32Form Int32{};
  static constexpr Int32Form Enum{};
  static constexpr Int64Form Int64{};
  static constexpr UInt32Form UInt32{};
  static constexpr BoolForm Bool{};
  static constexpr FloatForm Float{};
  static constexpr DoubleForm Double{};
  static constexpr StringForm String{};
  static constexpr BytesForm Bytes{};
  static constexpr GuidForm Guid{};
  static constexpr TimestampForm Timestamp{};
  static constexpr DateTimeForm DateTime{};
  static constexpr MessageForm Message{};
  template <typename Base>
  static constexpr RootForm<Base> Root{};

  // A later entry with a key already present replaces it.
  template <typename KF, typename KW, typename VF, typename VW>
  static constexpr MapForm<KF, KW, VF, VW, MapMode::Replace> ReplacingMap(KF, KW keyWhen, VF, VW valueWhen) {
    return {keyWhen, valueWhen};
  }
  // A key already present (or a text key that is absent) fails the read.
  template <typename KF, typename KW, typename VF, typename VW>
  static constexpr MapForm<KF, KW, VF, VW, MapMode::Add> AddingMap(KF, KW keyWhen, VF, VW valueWhen) {
    return {keyWhen, valueWhen};
  }
};

struct When {
  static constexpr AlwaysWhen Always{};
  static constexpr NotNullWhen NotNull{};
  static constexpr NotZeroWhen NotZero{};
  static constexpr TrueWhen True{};
  static constexpr HasValueWhen HasValue{};
  static constexpr NotEmptyWhen NotEmpty{};
  template <typename Predicate>
  static constexpr IfWhen<Predicate> If(Predicate predicate) {
    return {predicate};
  }
};

// How a row reaches its member.
template <typename Owner, typename M>
struct MemberAccess {
  using OwnerType = Owner;
  using MemberType = M;
  M Owner::*Pointer;
};

template <typename Owner, typename Getter, typename Setter>
struct AccessorAccess {
  using OwnerType = Owner;
  using MemberType = std::remove_cvref_t<std::invoke_result_t<const Getter&, const Owner&>>;
  Getter Get;
  Setter Set;
};

template <typename Owner, typename Getter, typename Setter>
constexpr AccessorAccess<Owner, Getter, Setter> Accessor(Getter getter, Setter setter) {
  return {getter, setter};
}

template <std::uint32_t Tag, typename Access, typename Form, typename C>
struct FieldRow {
  static constexpr std::uint32_t Number = Tag;
  using AccessType = Access;
  using FormType = Form;
  Access Member;
  Form FormValue;
  C Condition;
};

template <std::uint32_t Tag, typename Owner, typename M, typename Form, typename Condition>
constexpr FieldRow<Tag, MemberAccess<Owner, M>, Form, Condition> Field(M Owner::*member, Form form,
                                                                       Condition condition) {
  static_assert(Tag >= 1 && Tag <= 536870911, "field numbers run from 1 to 2^29-1");
  return {{member}, form, condition};
}

template <std::uint32_t Tag, typename Owner, typename Getter, typename Setter, typename Form,
          typename Condition>
constexpr FieldRow<Tag, AccessorAccess<Owner, Getter, Setter>, Form, Condition> Field(
    AccessorAccess<Owner, Getter, Setter> access, Form form, Condition condition) {
  static_assert(Tag >= 1 && Tag <= 536870911, "field numbers run from 1 to 2^29-1");
  return {access, form, condition};
}

// One subtype of a family: its body travels as a sub-message at field Tag.
template <std::uint32_t Tag, typename S>
struct Subtype {
  static constexpr std::uint32_t Number = Tag;
  using Type = S;
};

// A family's subtypes in the order the writer tests them.
template <typename... S>
struct SubtypeList {};

}  // namespace varnhold
