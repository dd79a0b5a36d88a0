// Reads arbitrary bytes as the answer bodies of the account services, as the HTTP requests do. A read
// either fails with a wire error or gives a body that writes and reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>

#include "protocol/client/general_serializer.h"

namespace {

template <typename T>
void RoundTrip(std::span<const std::uint8_t> input) {
  const varnhold::GeneralSerializer serializer;
  std::shared_ptr<T> read;
  try {
    read = serializer.Deserialize<std::shared_ptr<T>>(input);
  } catch (const varnhold::WireException&) {
    return;
  }
  if (!read) std::abort();
  const auto first = serializer.Serialize(*read);
  const auto again = serializer.Deserialize<std::shared_ptr<T>>(first);
  if (serializer.Serialize(*again) != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  RoundTrip<varnhold::PlayerAuthResponse>(input);
  RoundTrip<varnhold::PlayerBindResponse>(input);
  RoundTrip<varnhold::LeaderboardResponse>(input);
  RoundTrip<varnhold::RSAPacket>(input);
  RoundTrip<varnhold::PlayerAuthRequest>(input);
  return 0;
}
