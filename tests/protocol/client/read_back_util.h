#pragma once

// Reading a body back the way the server's reader would see it: wrapped in its root at the class's id.

#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"

namespace varnhold {

template <typename T>
std::shared_ptr<T> ReadBody(const Bytes& body, std::shared_ptr<ClientPacket> existing = nullptr) {
  const auto read = ClientPacketSerializer().Deserialize(RootWithBody(T::kPacketType, body), existing);
  auto typed = std::dynamic_pointer_cast<T>(read);
  EXPECT_NE(typed, nullptr);
  if (typed) {
    EXPECT_EQ(typeid(*read), typeid(T));
  }
  return typed;
}

}  // namespace varnhold
