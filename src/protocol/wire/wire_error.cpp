/*
 * Builds the WireException for failures met by the generic writer and reader, pairing the kind
 * that callers route on with its text. The throwing functions do not return, so a caller needs no
 * fallback value after them.
 */
#include "protocol/wire/wire_error.h"

#include "engine/type_name.h"

namespace varnhold {

std::string WireTypeName(const std::type_info& type) { return engine::TypeName(type); }

void ThrowUnexpectedSubtype(const std::type_info& type) {
  throw WireException(WireErrorKind::InvalidOperation, "Unexpected sub-type: " + WireTypeName(type));
}

void ThrowTypeNotExpected(const std::type_info& type) {
  throw WireException(WireErrorKind::TypeNotExpected,
                      "Type is not expected, and no contract can be inferred: " + WireTypeName(type));
}

void ThrowNullValue() {
  throw WireException(WireErrorKind::ArgumentNull, "Value cannot be null. (Parameter 'value')");
}

// Shares its kind with ThrowNullValue; the text alone tells a null element from a null object.
void ThrowNullElement() {
  throw WireException(WireErrorKind::ArgumentNull,
                      "Value cannot be null. (Parameter 'value'): a list must not hold null elements");
}

void ThrowDuplicateKey() {
  throw WireException(WireErrorKind::Argument, "An item with the same key has already been added");
}

// Uses Argument rather than ArgumentNull, so both key failures of an adding map reach callers
// under one kind.
void ThrowNullKey() {
  throw WireException(WireErrorKind::Argument, "Value cannot be null. (Parameter 'key')");
}

void ThrowInvalidCast(const std::type_info& from, const std::type_info& to) {
  throw WireException(WireErrorKind::InvalidCast, "Unable to cast object of type '" + WireTypeName(from) +
                                                      "' to type '" + WireTypeName(to) + "'");
}

}  // namespace varnhold
