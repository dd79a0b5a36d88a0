// Reads arbitrary bytes as records with nested records, lists, maps, a subtype family and roots.
// Whatever reads must write, and what it writes must read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "../protocol/wire/wire_test_records.h"
#include "protocol/wire/wire_serializer.h"

namespace {

template <typename T>
void RoundTrip(std::span<const std::uint8_t> input) {
  auto read = varnhold::TryDeserialize<T>(input);
  if (!read) return;
  const auto first = varnhold::Serialize(*read.Value);
  const auto again = varnhold::Deserialize<T>(first);
  if (varnhold::Serialize(again) != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  RoundTrip<varnhold::TestBag>(input);
  RoundTrip<std::shared_ptr<varnhold::TestItem>>(input);
  RoundTrip<std::shared_ptr<varnhold::TestPacket>>(input);
  RoundTrip<std::shared_ptr<varnhold::TestEffect>>(input);
  return 0;
}
