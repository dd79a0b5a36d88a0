#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace varnhold {

// What went wrong, for callers that route on the kind rather than the text.
enum class WireErrorKind {
  Format,            // malformed input: wire types, truncation, groups, sub-message bounds, timescales
  Overflow,          // a value that does not fit its member or 64 bits
  OutOfRange,        // a date-time outside 0001-01-01 .. 9999-12-31
  InvalidOperation,  // an object the writer must refuse (unexpected subtype, recursion, nesting)
  ArgumentNull,      // a null object or null list element handed to a writer
  Argument,          // an adding map meeting a repeated or null key
  InvalidCast,       // an element that read as another class than its list holds
  TypeNotExpected,   // a type no table describes
};

// Every failure of the wire codecs. The text is the system's own and stands exactly as callers and
// peers' logs expect it; nothing of a failed read is returned besides this.
class WireException : public std::exception {
 public:
  WireException(WireErrorKind kind, std::string message) : _kind(kind), _message(std::move(message)) {}

  WireErrorKind Kind() const noexcept { return _kind; }
  const std::string& Message() const noexcept { return _message; }
  const char* what() const noexcept override { return _message.c_str(); }

 private:
  WireErrorKind _kind;
  std::string _message;
};

// The readable full name of a C++ type ("varnhold::InventorySlot"), for the texts that name a class.
std::string WireTypeName(const std::type_info& type);

[[noreturn]] void ThrowUnexpectedSubtype(const std::type_info& type);
[[noreturn]] void ThrowTypeNotExpected(const std::type_info& type);
[[noreturn]] void ThrowNullValue();
[[noreturn]] void ThrowNullElement();
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowNullKey();
[[noreturn]] void ThrowInvalidCast(const std::type_info& from, const std::type_info& to);

}  // namespace varnhold
