/*
 * Converts objects to and from wire bytes by walking compile-time field tables. Writing runs from
 * SerializeTo through WriteMessage, WriteBody and WriteRow down to ProtoWriter calls; reading runs
 * from DeserializeInto through ReadMessage and ReadBody or ReadFamilyBody down to ReadScalar. A
 * row's wire form and the member's C++ type together pick the branch at compile time. A family's
 * subtype travels as a nested sub-message ahead of the base fields, and reading it may replace the
 * object held so far. The position and nesting state live in the reader or writer passed along,
 * and sub-items must be closed in the reverse order of opening.
 */
#pragma once

// The generic writer and reader that walk the WireTable<T> declarations of protocol/wire/wire_table.h,
// and the entry points:
//
//   std::vector<std::uint8_t> bytes = Serialize(record);            // or Serialize(std::shared_ptr<R>)
//   SerializeTo(record, buffer);                                     // appends to a reusable WireBuffer
//   SerializeWithLengthPrefix(record);                               // 4-byte little-endian length first
//   auto slot = Deserialize<InventorySlot>(bytes);                   // throws WireException
//   auto packet = Deserialize<std::shared_ptr<ClientPacket>>(bytes); // a family: the subtype the data names
//   DeserializeInto(bytes, existing);                                // merges into an existing object
//   WireResult<T> result = TryDeserialize<T>(bytes);                 // the error as a value
//
// A failed write leaves the output as it was; a failed read returns no object, only the error.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "protocol/wire/proto_reader.h"
#include "protocol/wire/proto_writer.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_table.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// Matching is exact, so a const or reference type answers false; callers pass types that deduction
// has already stripped.
template <typename T>
struct WireIsOptional : std::false_type {};
template <typename T>
struct WireIsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct WireIsVector : std::false_type {};
// The allocator is a parameter here so that vectors with a custom one still count as lists.
template <typename T, typename A>
struct WireIsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
concept WireMapType = requires(T& m, const T& c) {
  typename T::key_type;
  typename T::mapped_type;
  c.find(std::declval<const typename T::key_type&>());
  c.begin();
  c.end();
};

template <typename Form>
struct WireIsMapForm : std::false_type {};
template <typename KF, typename KW, typename VF, typename VW, MapMode M>
struct WireIsMapForm<MapForm<KF, KW, VF, VW, M>> : std::true_type {};

template <typename Form>
struct WireIsRootForm : std::false_type {};
template <typename Base>
struct WireIsRootForm<RootForm<Base>> : std::true_type {};

// A type whose WireTable specialization is visible; a missing one must not pass for an empty table.
template <typename T>
concept WireDescribed = requires { sizeof(WireTable<T>); };

// A nested Subtypes list is what makes T a family. Such a type has to be read through
// std::shared_ptr<Base>, because the data decides which class is created.
template <typename T>
concept WireFamily = requires {
  typename WireTable<T>::Subtypes;
};

// Fields is optional: a table without it writes no fields of its own, and its reader treats the
// numbers it meets as unknown.
template <typename T>
concept WireHasFields = requires {
  WireTable<T>::Fields;
};

template <typename T>
concept WireHasAfterRead = requires(T& value) {
  WireTable<T>::AfterRead(value);
};

// Holds the key bytes ready made for one tag and type: tag 1 as a varint is 08, tag 16
// length-delimited is 82 01.
template <std::uint32_t Tag, WireType Type>
inline constexpr WireKey kWireKey = WireKey::Make(Tag, Type);

// A list member: a vector that is not the bytes form.
template <typename M, typename Form>
inline constexpr bool kIsWireList = WireIsVector<M>::value && !(std::is_same_v<Form, BytesForm> &&
                                                               std::is_same_v<M, std::vector<std::uint8_t>>);

// Forms whose list elements may arrive packed into one length-delimited body. This matters for
// reading alone; the writer emits a key per element.
template <typename Form>
inline constexpr bool kIsPackable =
    std::is_same_v<Form, Int32Form> || std::is_same_v<Form, Int64Form> || std::is_same_v<Form, UInt32Form> ||
    std::is_same_v<Form, BoolForm> || std::is_same_v<Form, FloatForm> || std::is_same_v<Form, DoubleForm>;

// Packed elements carry no keys, so their wire type has to come from the form.
template <typename Form>
inline constexpr WireType kPackedElementType = std::is_same_v<Form, FloatForm>    ? WireType::Fixed32
                                               : std::is_same_v<Form, DoubleForm> ? WireType::Fixed64
                                                                                  : WireType::Varint;

// Whether A's class is a proper base of another subtype in the list.
template <typename A, typename... S>
inline constexpr bool kIsBaseOfAny = (... || (!std::is_same_v<typename A::Type, typename S::Type> &&
                                              std::is_base_of_v<typename A::Type, typename S::Type>));

// When no subtype derives from another, an exact class match decides alone.
template <typename List>
struct WireSubtypeTraits;
template <typename... S>
struct WireSubtypeTraits<SubtypeList<S...>> {
  // A class compared with itself is left out by kIsBaseOfAny, since is_base_of would report it as
  // its own base. Just real derivation between two listed classes makes this false.
  static constexpr bool Unrelated = !(... || kIsBaseOfAny<S, S...>);
};

// Outcome of TryDeserialize: the object, or the error that the read raised.
template <typename T>
struct WireResult {
  // Empty after a failure. Error and Kind describe that failure and mean nothing while a value is
  // present, as Kind then still holds its Format default.
  std::optional<T> Value;
  std::string Error;
  WireErrorKind Kind = WireErrorKind::Format;

  explicit operator bool() const { return Value.has_value(); }
};

// Holds no state of its own: its functions are static and work on the reader or writer they are
// given, so they may call one another recursively for nested records.
class WireSerializer {
 public:
  // ---- writing ----

  // The object's own message body (the fields of T, behind a subtype's body for a family).
  template <typename T>
  static void WriteBody(ProtoWriter& w, const T& obj) {
    static_assert(WireDescribed<T>, "no WireTable<T> is visible here: include the type's _wire.h header");
    if constexpr (WireFamily<T>) {
      // WriteSubtype returns false for an object that is exactly T, which is fine, and for a class
      // the table does not list, which must throw. Otherwise that object would be cut down to its
      // base fields without notice.
      if (!WriteSubtype<T>(w, obj, typename WireTable<T>::Subtypes{}) && typeid(obj) != typeid(T)) {
        ThrowUnexpectedSubtype(typeid(obj));
      }
    } else if constexpr (std::is_polymorphic_v<T>) {
      // This also stops a class derived from a listed subtype: the dynamic_cast in WriteSubtype
      // accepts it, and the exact comparison here then refuses it.
      if (typeid(obj) != typeid(T)) ThrowUnexpectedSubtype(typeid(obj));
    }
    // The base fields follow the subtype's body, so a reader has created the right class before
    // they arrive and need not convert the object.
    WriteOwnFields<T>(w, obj);
  }

  // T's own fields only, in table order.
  template <typename T>
  static void WriteOwnFields(ProtoWriter& w, const T& obj) {
    if constexpr (WireHasFields<T>) {
      // The comma fold visits the rows in declaration order, which fixes the order of fields in
      // the output.
      std::apply([&](const auto&... row) { (WriteRow(w, row, obj), ...); }, WireTable<T>::Fields);
    }
  }

  // The object as a top-level message.
  template <typename T>
  static void WriteMessage(ProtoWriter& w, const T& obj) {
    // The object's address is registered for the recursion check. The text is passed as a callback
    // because building it is needed only when that check fails.
    w.EnterObject(&obj, [&] { return TextOf(obj); });
    WriteBody<T>(w, obj);
    w.LeaveObject();
  }

  // ---- reading ----

  // Reads the fields of the current body into obj (a non-family record), then runs its after-read hook.
  template <typename T>
  static void ReadBody(ProtoReader& r, T& obj) {
    static_assert(WireDescribed<T>, "no WireTable<T> is visible here: include the type's _wire.h header");
    // The loop ends at the limit set by the enclosing StartSubItem, or at the end of the input for
    // a top-level message. Numbers without a row are skipped, so data with additional fields can
    // still be read.
    while (r.ReadFieldHeader()) {
      if (!ReadOwnField<T>(r, obj, r.FieldNumber())) r.SkipField();
    }
    AfterRead(obj);
  }

  // Reads the current body of a family into obj, creating or converting the object as fields arrive.
  template <typename Base>
  static void ReadFamilyBody(ProtoReader& r, std::shared_ptr<Base>& obj) {
    static_assert(WireDescribed<Base>, "no WireTable<Base> is visible here: include the type's _wire.h header");
    while (r.ReadFieldHeader()) {
      const std::uint32_t n = r.FieldNumber();
      // Subtype numbers are tried before the base's own rows, so a number used by both would go to
      // the subtype.
      if (ReadSubtypeField<Base>(r, obj, n, typename WireTable<Base>::Subtypes{})) continue;
      // The plain base object is created once a field arrives that names no subtype, even if that
      // field is then skipped. A later subtype field converts it.
      if (!obj) obj = std::make_shared<Base>();
      if (!ReadOwnField<Base>(r, *obj, n)) r.SkipField();
    }
    // An empty body still yields a base object, so callers may dereference obj afterwards.
    if (!obj) obj = std::make_shared<Base>();
    // This runs the base's hook. A subtype's hook has already run at the end of its own
    // sub-message, before any base fields that follow it.
    AfterRead(*obj);
  }

  // Reads a whole top-level message into value (a record, or a shared_ptr that may be null).
  template <typename T>
  static void ReadMessage(ProtoReader& r, T& value) {
    if constexpr (IsSharedPtr<T>::value) {
      using R = typename T::element_type;
      if constexpr (WireFamily<R>) {
        // The pointer may still be null here; the family reader creates the object once it knows
        // the class.
        ReadFamilyBody<R>(r, value);
      } else {
        if (!value) value = std::make_shared<R>();
        ReadBody<R>(r, *value);
      }
    } else if constexpr (std::is_enum_v<T>) {
      // Mirrors SerializeTo, which wraps a bare enum as field 1. Without that field the value
      // stays as it was, and if it is repeated the last one wins.
      while (r.ReadFieldHeader()) {
        if (r.FieldNumber() == 1) {
          ReadScalar(r, Int32Form{}, value);
        } else {
          r.SkipField();
        }
      }
    } else {
      static_assert(!WireFamily<T>, "a subtype family is read as std::shared_ptr<Base>");
      ReadBody<T>(r, value);
    }
    r.CheckFullyConsumed();
  }

  // Copies the base members from one object into another exactly as a write and a read would.
  template <typename Base>
  static void CarryBaseMembers(const Base& from, Base& to) {
    // Goes through the wire form, so the table's rows alone decide what is copied. A member whose
    // write condition fails is not written, and the target keeps what it has there. The after-read
    // hook does not run for this copy.
    WireBuffer scratch;
    {
      // The inner scope matters: the writer's destructor flushes its position into the buffer, and
      // before that View would still report a size of zero.
      ProtoWriter w(scratch);
      WriteOwnFields<Base>(w, from);
    }
    ProtoReader r(scratch.View());
    while (r.ReadFieldHeader()) {
      if (!ReadOwnField<Base>(r, to, r.FieldNumber())) r.SkipField();
    }
  }

  // Prefers the object's own ToString and otherwise names its class. For a polymorphic object
  // typeid gives the dynamic class, not T.
  template <typename T>
  static std::string TextOf(const T& obj) {
    if constexpr (requires {
                    { obj.ToString() } -> std::convertible_to<std::string>;
                  }) {
      return obj.ToString();
    } else {
      return WireTypeName(typeid(obj));
    }
  }

 private:
  // Takes the owner's place when a map key or value is tested, as no record stands behind it.
  struct NoOwner {};

  // ---- conditions ----

  template <typename M>
  static bool IsNull(const M& v) {
    if constexpr (WireIsOptional<M>::value) {
      return !v.has_value();
    } else if constexpr (IsSharedPtr<M>::value) {
      return v == nullptr;
    } else {
      // Plain values cannot be null, so the Always, NotNull and HasValue conditions let them
      // through in every case.
      return false;
    }
  }

  // The value must not be null, since a wrapper is dereferenced without a test. ShouldWrite keeps
  // to this by checking IsNull first in the same && chain.
  template <typename M>
  static decltype(auto) Unwrap(const M& v) {
    if constexpr (WireIsOptional<M>::value || IsSharedPtr<M>::value) {
      return *v;
    } else {
      return (v);
    }
  }

  template <typename V>
  static bool IsZero(const V& v) {
    if constexpr (std::is_enum_v<V>) {
      return v == V{};
    } else if constexpr (std::is_arithmetic_v<V>) {
      // For floating-point members -0.0 compares equal to 0 and counts as zero, so the sign is
      // lost when the field is left out. NaN does not count as zero.
      return v == 0;
    } else if constexpr (std::is_same_v<V, Guid>) {
      return v.IsEmpty();
    } else if constexpr (std::is_same_v<V, DateTime>) {
      return v.Ticks() == 0;
    } else {
      static_assert(
          requires { v.empty(); }, "When::NotZero needs a number, enum, Guid or DateTime");
      return v.empty();
    }
  }

  template <typename V>
  static bool IsEmptyValue(const V& v) {
    if constexpr (std::is_same_v<V, Guid>) {
      return v.IsEmpty();
    } else if constexpr (requires { v.empty(); }) {
      return v.empty();
    } else {
      // Numbers, enums and dates have no empty(), so for them NotEmpty means the same as NotZero.
      return IsZero(v);
    }
  }

  template <typename C, typename Owner, typename M>
  static bool ShouldWrite(const C& condition, const Owner& owner, const M& v) {
    // Null is left out even under AlwaysWhen, because the wire has no form for it. An optional
    // holding 0 is written here, skipped under NotZeroWhen, and an empty one is skipped by both.
    if constexpr (std::is_same_v<C, AlwaysWhen> || std::is_same_v<C, NotNullWhen> ||
                  std::is_same_v<C, HasValueWhen>) {
      return !IsNull(v);
    } else if constexpr (std::is_same_v<C, NotZeroWhen>) {
      return !IsNull(v) && !IsZero(Unwrap(v));
    } else if constexpr (std::is_same_v<C, TrueWhen>) {
      return !IsNull(v) && static_cast<bool>(Unwrap(v));
    } else if constexpr (std::is_same_v<C, NotEmptyWhen>) {
      return !IsNull(v) && !IsEmptyValue(Unwrap(v));
    } else {
      using P = decltype(condition.Test);
      // The predicate may take owner and value, the value, or the owner, tried in that order. A
      // one-argument predicate that could accept either type therefore receives the value.
      if constexpr (std::is_invocable_r_v<bool, const P&, const Owner&, const M&>) {
        return condition.Test(owner, v);
      } else if constexpr (std::is_invocable_r_v<bool, const P&, const M&>) {
        return condition.Test(v);
      } else {
        static_assert(std::is_invocable_r_v<bool, const P&, const Owner&>, "When::If predicate signature");
        return condition.Test(owner);
      }
    }
  }

  // ---- writing ----

  template <typename Row, typename T>
  static void WriteRow(ProtoWriter& w, const Row& row, const T& obj) {
    using Access = typename Row::AccessType;
    // A row reaches its member either through a member pointer or through a Get and Set pair; the
    // presence of Pointer tells which.
    if constexpr (requires { row.Member.Pointer; }) {
      const auto& value = obj.*(row.Member.Pointer);
      if (ShouldWrite(row.Condition, obj, value)) WriteMember<Row::Number>(w, row.FormValue, value);
    } else {
      static_assert(std::is_same_v<typename Access::OwnerType, T> ||
                    std::is_base_of_v<typename Access::OwnerType, T>);
      // decltype(auto) keeps a reference returned by Get as a reference, so a large member is not
      // copied just to be written.
      decltype(auto) value = row.Member.Get(obj);
      if (ShouldWrite(row.Condition, obj, value)) WriteMember<Row::Number>(w, row.FormValue, value);
    }
  }

  template <std::uint32_t Tag, typename Form, typename M>
  static void WriteMember(ProtoWriter& w, const Form& form, const M& value) {
    if constexpr (WireIsMapForm<Form>::value) {
      if constexpr (WireIsOptional<M>::value) {
        // An empty optional writes nothing even if a custom predicate let it through. The same
        // holds for the null wrappers below.
        if (value) WriteMap<Tag>(w, form, *value);
      } else {
        WriteMap<Tag>(w, form, value);
      }
    } else if constexpr (WireIsOptional<M>::value || IsSharedPtr<M>::value) {
      if (value) WriteMember<Tag>(w, form, *value);
    } else if constexpr (kIsWireList<M, Form>) {
      // Lists go out unpacked, one key per element: {1, 2} as Int32Form under tag 1 is 08 01 08
      // 02. An empty list leaves no trace, so a reader cannot tell it from an absent one.
      for (const auto& element : value) WriteElement<Tag>(w, form, element);
    } else {
      WriteElement<Tag>(w, form, value);
    }
  }

  template <std::uint32_t Tag, typename Form, typename E>
  static void WriteElement(ProtoWriter& w, const Form& form, const E& e) {
    if constexpr (WireIsOptional<E>::value || IsSharedPtr<E>::value) {
      // Skipping a null element would shorten the list and shift the later positions, so it is an
      // error. Null single members do not reach this point, as WriteMember has unwrapped them.
      if (!e) ThrowNullElement();
      WriteElement<Tag>(w, form, *e);
    } else if constexpr (std::is_same_v<Form, Int32Form>) {
      w.WriteKey(kWireKey<Tag, WireType::Varint>);
      // The cast lets enums and narrower integers share this form; Narrow undoes it on reading.
      w.WriteInt32(static_cast<std::int32_t>(e));
    } else if constexpr (std::is_same_v<Form, Int64Form>) {
      w.WriteKey(kWireKey<Tag, WireType::Varint>);
      w.WriteInt64(static_cast<std::int64_t>(e));
    } else if constexpr (std::is_same_v<Form, UInt32Form>) {
      w.WriteKey(kWireKey<Tag, WireType::Varint>);
      w.WriteUInt32(static_cast<std::uint32_t>(e));
    } else if constexpr (std::is_same_v<Form, BoolForm>) {
      w.WriteKey(kWireKey<Tag, WireType::Varint>);
      w.WriteBool(static_cast<bool>(e));
    } else if constexpr (std::is_same_v<Form, FloatForm>) {
      w.WriteKey(kWireKey<Tag, WireType::Fixed32>);
      w.WriteFloat(static_cast<float>(e));
    } else if constexpr (std::is_same_v<Form, DoubleForm>) {
      w.WriteKey(kWireKey<Tag, WireType::Fixed64>);
      w.WriteDouble(static_cast<double>(e));
    } else if constexpr (std::is_same_v<Form, StringForm>) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      w.WriteString(e);
    } else if constexpr (std::is_same_v<Form, BytesForm>) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      w.WriteBytes(std::span<const std::uint8_t>(e.data(), e.size()));
    } else if constexpr (std::is_same_v<Form, GuidForm>) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      w.WriteGuid(e);
    } else if constexpr (std::is_same_v<Form, TimestampForm>) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      w.WriteTimestamp(e);
    } else if constexpr (std::is_same_v<Form, DateTimeForm>) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      w.WriteScaledDateTime(e);
    } else if constexpr (std::is_same_v<Form, MessageForm>) {
      WriteSubMessage<Tag, E>(w, e);
    } else if constexpr (WireIsRootForm<Form>::value) {
      // Writing the object as its Base makes WriteBody wrap it in the field that names its
      // subtype. Written as E, the data would not say which class it holds.
      WriteSubMessage<Tag>(w, AsRoot(form, e));
    } else {
      // The condition depends on Form, so it fires only when this branch is instantiated for a
      // form not handled above.
      static_assert(sizeof(Form) == 0, "unknown wire form");
    }
  }

  template <typename Base, typename E>
  static const Base& AsRoot(const RootForm<Base>&, const E& e) {
    return static_cast<const Base&>(e);
  }

  template <std::uint32_t Tag, typename R>
  static void WriteSubMessage(ProtoWriter& w, const R& obj) {
    w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
    // The token is an offset rather than a pointer, so it stays valid when the body makes the
    // buffer grow. The key has to come first because the reserved length byte must follow it
    // directly.
    const std::size_t token = w.BeginSubMessage();
    w.EnterObject(&obj, [&] { return TextOf(obj); });
    WriteBody<R>(w, obj);
    w.LeaveObject();
    w.EndSubMessage(token);
  }

  template <typename T, typename... S>
  static bool WriteSubtype(ProtoWriter& w, const T& obj, SubtypeList<S...>) {
    // With no derivation among the listed classes, comparing typeid finds the match without a
    // dynamic_cast per candidate. The fold stops at the first hit, and the trailing true reports
    // it as handled.
    if constexpr (WireSubtypeTraits<SubtypeList<S...>>::Unrelated) {
      const std::type_info& type = typeid(obj);
      if ((... || (type == typeid(typename S::Type) && (WriteSubMessage<S::Number, typename S::Type>(
                                                            w, static_cast<const typename S::Type&>(obj)),
                                                        true)))) {
        return true;
      }
    }
    // The first cast that succeeds wins, in table order. A listed class that derives from another
    // listed one must therefore come before it; otherwise the object would be written as its base
    // and WriteBody would refuse it. False means that no listed subtype fits.
    return (... || [&] {
      if (const auto* sub = dynamic_cast<const typename S::Type*>(&obj)) {
        WriteSubMessage<S::Number, typename S::Type>(w, *sub);
        return true;
      }
      return false;
    }());
  }

  template <std::uint32_t Tag, typename KF, typename KW, typename VF, typename VW, MapMode Mode, typename Map>
  static void WriteMap(ProtoWriter& w, const MapForm<KF, KW, VF, VW, Mode>& form, const Map& map) {
    // An entry is a sub-message of its own under the map's tag, with the key as field 1 and the
    // value as field 2.
    for (const auto& entry : map) {
      w.WriteKey(kWireKey<Tag, WireType::LengthDelimited>);
      const std::size_t token = w.BeginSubMessage();
      // Key and value have separate conditions, so either may be missing. With Int32Form and
      // NotZero on both, the entry {0, 5} has the body 10 05, and the reader restores the key as
      // its default 0.
      if (ShouldWrite(form.KeyCondition, NoOwner{}, entry.first)) WriteMember<1>(w, KF{}, entry.first);
      if (ShouldWrite(form.ValueCondition, NoOwner{}, entry.second)) WriteMember<2>(w, VF{}, entry.second);
      w.EndSubMessage(token);
    }
  }

  // ---- reading ----

  template <typename T>
  static void AfterRead(T& obj) {
    // T is the static type at the call, so a call made with a base reference runs the base's hook.
    if constexpr (WireHasAfterRead<T>) WireTable<T>::AfterRead(obj);
  }

  template <typename T>
  static bool ReadOwnField(ProtoReader& r, T& obj, std::uint32_t n) {
    if constexpr (WireHasFields<T>) {
      return std::apply(
          [&](const auto&... row) {
            // The fold stops at the first row whose number matches. The trailing true marks the
            // field as handled, since ReadRow returns nothing; false tells the caller to skip the
            // field.
            return (... || (n == std::remove_cvref_t<decltype(row)>::Number && (ReadRow(r, row, obj), true)));
          },
          WireTable<T>::Fields);
    } else {
      return false;
    }
  }

  template <typename Row, typename T>
  static void ReadRow(ProtoReader& r, const Row& row, T& obj) {
    if constexpr (requires { row.Member.Pointer; }) {
      ReadMember(r, row.FormValue, obj.*(row.Member.Pointer));
    } else {
      // An accessor member is copied out, read into and set back, so list elements and map entries
      // add to what the object already holds. If the read throws, Set is not called.
      auto value = row.Member.Get(static_cast<const T&>(obj));
      ReadMember(r, row.FormValue, value);
      row.Member.Set(obj, std::move(value));
    }
  }

  template <typename Form, typename M>
  static void ReadMember(ProtoReader& r, const Form& form, M& m) {
    if constexpr (WireIsMapForm<Form>::value) {
      if constexpr (WireIsOptional<M>::value) {
        // A map arrives as one field per entry. Emplacing when the optional already holds a map
        // would throw away the entries read before.
        if (!m) m.emplace();
        ReadMapEntry(r, form, *m);
      } else {
        ReadMapEntry(r, form, m);
      }
    } else if constexpr (WireIsOptional<M>::value) {
      using X = typename M::value_type;
      if constexpr (kIsWireList<X, Form> || std::is_same_v<Form, BytesForm> ||
                    std::is_same_v<Form, MessageForm>) {
        // These kinds build on what is already there, so a held value is kept and read into, while
        // the scalars below are replaced.
        if (!m) m.emplace();
        ReadMember(r, form, *m);
      } else {
        // Reads into a local first, so a failed read leaves the optional as it was.
        X value{};
        ReadScalar(r, form, value);
        m = std::move(value);
      }
    } else if constexpr (IsSharedPtr<M>::value) {
      ReadObjectInto(r, form, m);
    } else if constexpr (kIsWireList<M, Form>) {
      ReadListElements(r, form, m);
    } else if constexpr (std::is_same_v<Form, BytesForm>) {
      r.AppendBytes(m);
    } else if constexpr (std::is_same_v<Form, MessageForm>) {
      static_assert(!WireFamily<M>, "a subtype family member must be a std::shared_ptr<Base>");
      // StartSubItem narrows the reader's limit to this message, which is what ends the loop in
      // ReadBody. EndSubItem checks that the body was used up and restores the enclosing limit.
      const auto outer = r.StartSubItem();
      ReadBody<M>(r, m);
      r.EndSubItem(outer);
    } else {
      ReadScalar(r, form, m);
    }
  }

  // A nullable record member, or a new list element: merges into the held object or a new one.
  template <typename Form, typename X>
  static void ReadObjectInto(ProtoReader& r, const Form&, std::shared_ptr<X>& p) {
    if constexpr (WireIsRootForm<Form>::value) {
      ReadThroughRoot(r, static_cast<const Form*>(nullptr), p);
    } else {
      static_assert(std::is_same_v<Form, MessageForm>, "a std::shared_ptr member needs Wire::Message");
      const auto outer = r.StartSubItem();
      if constexpr (WireFamily<X>) {
        // The pointer may come back holding a different object, if the data names a subtype that
        // the held one is not.
        ReadFamilyBody<X>(r, p);
      } else {
        // An object already held is filled in place, so other owners of the same pointer see the
        // change.
        if (!p) p = std::make_shared<X>();
        ReadBody<X>(r, *p);
      }
      r.EndSubItem(outer);
    }
  }

  template <typename Base, typename X>
  static void ReadThroughRoot(ProtoReader& r, const RootForm<Base>*, std::shared_ptr<X>& p) {
    // The data starts at the root of the family, so it is read as Base and cast to X afterwards.
    // The held object takes part, and is merged into when its class fits.
    std::shared_ptr<Base> held = p;
    const auto outer = r.StartSubItem();
    ReadFamilyBody<Base>(r, held);
    r.EndSubItem(outer);
    if constexpr (std::is_same_v<Base, X>) {
      p = std::move(held);
    } else {
      auto cast = std::dynamic_pointer_cast<X>(held);
      // ReadFamilyBody leaves no null behind, so held can be dereferenced. A failed cast means
      // that the data named another class of the family, and p keeps its old pointer.
      if (!cast) ThrowInvalidCast(typeid(*held), typeid(X));
      p = std::move(cast);
    }
  }

  template <typename Form, typename V>
  static void ReadListElements(ProtoReader& r, const Form& form, V& list) {
    using E = typename V::value_type;
    if constexpr (kIsPackable<Form> && !IsSharedPtr<E>::value && !WireIsOptional<E>::value) {
      // The same list may arrive packed or with one key per element, and both kinds may alternate
      // within a message. Each occurrence appends to what is there.
      if (r.Type() == WireType::LengthDelimited) {
        const auto outer = r.StartSubItem();
        // A packed body is values back to back: 01 02 96 01 in a varint form adds 1, 2 and 150. An
        // empty body adds nothing.
        while (r.HasMoreInBody()) {
          // The value readers check the current wire type, which for the field itself is
          // length-delimited. Without this they would not take the element as a plain number.
          r.SetType(kPackedElementType<Form>);
          // A local is needed because ReadScalar takes a reference, which a std::vector<bool>
          // cannot give to its elements.
          E value{};
          ReadScalar(r, form, value);
          list.push_back(value);
        }
        r.SetType(WireType::LengthDelimited);
        r.EndSubItem(outer);
        return;
      }
    }
    if constexpr (IsSharedPtr<E>::value) {
      // Starts out null, so the element gets an object of its own instead of merging into an
      // earlier one.
      E element;
      ReadObjectInto(r, form, element);
      list.push_back(std::move(element));
    } else if constexpr (std::is_same_v<Form, MessageForm>) {
      E element{};
      const auto outer = r.StartSubItem();
      ReadBody<E>(r, element);
      r.EndSubItem(outer);
      // Pushed after the sub-message has closed without error, so a half-read element does not
      // enter the list.
      list.push_back(std::move(element));
    } else if constexpr (std::is_same_v<Form, BytesForm>) {
      E element{};
      r.AppendBytes(element);
      list.push_back(std::move(element));
    } else if constexpr (WireIsOptional<E>::value) {
      // The element is filled with a value in every case. This matches the writer, which refuses
      // null elements.
      typename E::value_type value{};
      ReadScalar(r, form, value);
      list.emplace_back(std::move(value));
    } else {
      E value{};
      ReadScalar(r, form, value);
      list.push_back(std::move(value));
    }
  }

  // Narrows a value read in a wider form into its member, refusing values the member cannot hold.
  template <typename X, typename V>
  static X Narrow(ProtoReader& r, V v) {
    if constexpr (std::is_enum_v<X>) {
      using U = std::underlying_type_t<X>;
      // The range check is made against the underlying type, not the enumerators: for an enum
      // based on uint8_t, 200 is kept even without a name, while 300 overflows.
      return static_cast<X>(Narrow<U>(r, v));
    } else if constexpr (std::is_same_v<X, bool>) {
      // Applies to bool members stored under an integer form, where a 2 is a format error and is
      // not taken as true.
      if (v != 0 && v != 1) r.ThrowFormat("Unexpected boolean value");
      return v == 1;
    } else if constexpr (sizeof(X) == sizeof(V)) {
      // Equal sizes keep the bit pattern and skip the range check. An Int32Form value of -1 thus
      // lands in a uint32_t member as 4294967295, the reverse of the cast made when writing.
      return static_cast<X>(v);
    } else {
      // in_range compares by value across signedness, so both 300 and -1 are refused for a uint8_t
      // member. A negative value is also refused for a wider unsigned one.
      if (!std::in_range<X>(v)) r.ThrowOverflow();
      return static_cast<X>(v);
    }
  }

  template <typename Form, typename X>
  static void ReadScalar(ProtoReader& r, const Form&, X& x) {
    if constexpr (std::is_same_v<Form, Int32Form>) {
      // The integer forms read at full width and narrow afterwards, so x is assigned only after
      // the value has passed the check.
      x = Narrow<X>(r, r.ReadInt32());
    } else if constexpr (std::is_same_v<Form, Int64Form>) {
      x = Narrow<X>(r, r.ReadInt64());
    } else if constexpr (std::is_same_v<Form, UInt32Form>) {
      x = Narrow<X>(r, r.ReadUInt32());
    } else if constexpr (std::is_same_v<Form, BoolForm>) {
      x = static_cast<X>(r.ReadBool());
    } else if constexpr (std::is_same_v<Form, FloatForm>) {
      x = static_cast<X>(r.ReadFloat());
    } else if constexpr (std::is_same_v<Form, DoubleForm>) {
      x = static_cast<X>(r.ReadDouble());
    } else if constexpr (std::is_same_v<Form, StringForm>) {
      r.ReadString(x);
    } else if constexpr (std::is_same_v<Form, GuidForm>) {
      x = r.ReadGuid();
    } else if constexpr (std::is_same_v<Form, TimestampForm>) {
      x = r.ReadTimestamp();
    } else if constexpr (std::is_same_v<Form, DateTimeForm>) {
      x = r.ReadScaledDateTime();
    } else {
      static_assert(sizeof(Form) == 0, "this form does not read into this member type");
    }
  }

  template <typename Base, typename... S>
  static bool ReadSubtypeField(ProtoReader& r, std::shared_ptr<Base>& obj, std::uint32_t n,
                               SubtypeList<S...>) {
    // Works like the fold in ReadOwnField: false means that the number belongs to no subtype and
    // may be one of the base's own fields.
    return (... || (n == S::Number && (ReadSubtypeBody<Base, typename S::Type>(r, obj), true)));
  }

  template <typename Base, typename S>
  static void ReadSubtypeBody(ProtoReader& r, std::shared_ptr<Base>& obj) {
    static_assert(!WireFamily<S>, "a subtype cannot have subtypes of its own");
    // An object that already is an S is merged into. A null one, or one of another class, is
    // replaced by a new S.
    S* sub = obj ? dynamic_cast<S*>(obj.get()) : nullptr;
    if (sub == nullptr) {
      auto fresh = std::make_shared<S>();
      // Base fields may have come before the subtype field, or belong to an existing object, and
      // would be lost with the old object. Members that only the old class had are not carried
      // over.
      if (obj) CarryBaseMembers<Base>(*obj, *fresh);
      sub = fresh.get();
      // Reseating obj leaves the old object untouched for its other owners. The raw pointer stays
      // valid because obj now owns the new one.
      obj = std::move(fresh);
    }
    const auto outer = r.StartSubItem();
    ReadBody<S>(r, *sub);
    r.EndSubItem(outer);
  }

  template <typename KF, typename KW, typename VF, typename VW, MapMode Mode, typename Map>
  static void ReadMapEntry(ProtoReader& r, const MapForm<KF, KW, VF, VW, Mode>&, Map& map) {
    // Both start from defaults, which stand for a field the entry leaves out: a missing number
    // reads as 0, a missing shared_ptr value as null.
    typename Map::key_type key{};
    typename Map::mapped_type value{};
    bool keySeen = false;
    const auto outer = r.StartSubItem();
    while (r.ReadFieldHeader()) {
      if (r.FieldNumber() == 1) {
        ReadMember(r, KF{}, key);
        keySeen = true;
      } else if (r.FieldNumber() == 2) {
        ReadMember(r, VF{}, value);
      } else {
        r.SkipField();
      }
    }
    // The entry is closed before the map is touched, so a malformed one throws without being
    // inserted.
    r.EndSubItem(outer);
    if constexpr (Mode == MapMode::Add) {
      if constexpr (std::is_same_v<KF, StringForm>) {
        // Only string keys treat absence as null. For other key forms a missing field 1 means the
        // default key, as a NotZero condition on the writing side produces.
        if (!keySeen) ThrowNullKey();
      }
      // The check also covers entries the map held before this read, so merging into a filled map
      // can fail here. It runs before emplace, which would ignore the duplicate without an error.
      if (map.find(key) != map.end()) ThrowDuplicateKey();
      map.emplace(std::move(key), std::move(value));
    } else {
      // The last entry for a key wins: 1 to a followed by 1 to b leaves b.
      map.insert_or_assign(std::move(key), std::move(value));
    }
  }
};

// ---- entry points ----

// Appends the message of value to buffer. On failure the buffer is left as it was.
template <typename T>
void SerializeTo(const T& value, WireBuffer& buffer) {
  // Remembers where this message begins, so a failure removes its bytes and keeps messages written
  // to the buffer earlier.
  const std::size_t start = buffer.Size();
  try {
    ProtoWriter w(buffer);
    if constexpr (IsSharedPtr<T>::value) {
      if (!value) ThrowNullValue();
      WireSerializer::WriteMessage(w, *value);
    } else if constexpr (std::is_enum_v<T>) {
      // A bare enum has no record around it, so it is wrapped as field 1. It is written even when
      // it is zero.
      w.WriteKey(kWireKey<1, WireType::Varint>);
      w.WriteInt32(static_cast<std::int32_t>(value));
    } else {
      WireSerializer::WriteMessage(w, value);
    }
  } catch (...) {
    // The writer has been destroyed by now and its destructor has flushed the partial bytes into
    // the buffer. Truncating inside the try block would be undone by that flush.
    buffer.Truncate(start);
    throw;
  }
}

// As SerializeTo, preceded by the 4-byte little-endian length of the message.
template <typename T>
void SerializeWithLengthPrefixTo(const T& value, WireBuffer& buffer) {
  const std::size_t start = buffer.Size();
  // Stands outside the try block because SerializeTo restores the buffer itself when it fails.
  SerializeTo(value, buffer);
  try {
    ProtoWriter w(buffer);
    // The length is known only once the message is written, so the prefix is inserted afterwards
    // by moving the message up four bytes. A message of 300 bytes gets 2C 01 00 00.
    w.InsertLengthPrefix(start);
  } catch (...) {
    buffer.Truncate(start);
    throw;
  }
}

// The buffer behind every entry point that returns a vector: one per thread, reused so that a steady
// stream of writes stops allocating for its growth. A write that itself asks for a vector while the
// thread's buffer is in use gets a buffer of its own.
class ScratchWireBuffer {
 public:
  ScratchWireBuffer();
  ~ScratchWireBuffer();
  // A copy would point at another object's buffer and would release the same lease twice.
  ScratchWireBuffer(const ScratchWireBuffer&) = delete;
  ScratchWireBuffer& operator=(const ScratchWireBuffer&) = delete;

  WireBuffer& Get() { return *_buffer; }

 private:
  // Used when the thread's buffer is already leased; otherwise it stays empty and allocates
  // nothing.
  WireBuffer _own;
  WireBuffer* _buffer;
  // Only the holder of the lease clears the in-use flag. If a nested instance did so, the next one
  // could clear the buffer under a write still in progress.
  bool _leased;
};

// Runs write(buffer) on an empty scratch buffer and returns a copy of what it wrote.
template <typename Write>
std::vector<std::uint8_t> WriteToVector(Write&& write) {
  // Its destructor gives the lease back even when write throws. The result is copied out because
  // the storage stays with the thread for the next call.
  ScratchWireBuffer scratch;
  write(scratch.Get());
  return scratch.Get().ToVector();
}

template <typename T>
std::vector<std::uint8_t> Serialize(const T& value) {
  return WriteToVector([&](WireBuffer& out) { SerializeTo(value, out); });
}

template <typename T>
std::vector<std::uint8_t> SerializeWithLengthPrefix(const T& value) {
  return WriteToVector([&](WireBuffer& out) { SerializeWithLengthPrefixTo(value, out); });
}

// Merges the message in data into existing (a record, or a shared_ptr that may be null or be replaced
// by an object of the subtype the data names). On failure existing may hold part of the data.
template <typename T>
void DeserializeInto(std::span<const std::uint8_t> data, T& existing) {
  // The reader keeps a pointer into data and makes no copy, so the bytes must stay alive and
  // unchanged until the call returns.
  ProtoReader r(data);
  WireSerializer::ReadMessage(r, existing);
}

template <typename T>
T Deserialize(std::span<const std::uint8_t> data) {
  // Value-initialized, so numbers absent from the data read as zero unless T sets its own
  // defaults. A shared_ptr starts null and is filled by ReadMessage.
  T value{};
  DeserializeInto(data, value);
  return value;
}

template <typename T>
WireResult<T> TryDeserialize(std::span<const std::uint8_t> data) {
  WireResult<T> result;
  try {
    // Assigned only if the whole read succeeds, so a partly read object is dropped.
    result.Value = Deserialize<T>(data);
  } catch (const WireException& e) {
    // Just the codec's own errors become a result; others, such as std::bad_alloc, still reach the
    // caller as exceptions.
    result.Error = e.Message();
    result.Kind = e.Kind();
  }
  return result;
}

}  // namespace varnhold
