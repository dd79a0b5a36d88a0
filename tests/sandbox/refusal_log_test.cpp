// Refused connections in a server's log: the first of a cause at once, the rest of a burst counted in one
// line once its second is up, at the next refusal or when the server's loop asks, and what is left at the
// stop.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sandbox/log_line.h"

namespace varnhold {
namespace {

class RefusalLogTest : public ::testing::Test {
 protected:
  RefusalLog log{[this](const std::string& line) { lines.push_back(line); }, [this] { return now; }};
  std::vector<std::string> lines;
  RefusalLog::Clock::time_point now{};
};

TEST_F(RefusalLogTest, ABurstsCountIsWrittenOnceItsSecondIsUpWithoutAnotherRefusal) {
  log.Note("127.0.0.2", "the server is full");
  ASSERT_EQ(lines, (std::vector<std::string>{"Refused a connection from 127.0.0.2: the server is full"}));
  for (int i = 0; i < 40; ++i) log.Note("127.0.0." + std::to_string(3 + i % 4), "the server is full");
  now += std::chrono::milliseconds(999);
  log.FlushDue();
  EXPECT_EQ(lines.size(), 1u);
  now += std::chrono::milliseconds(1);
  log.FlushDue();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Refused 40 connections, the latest from 127.0.0.6: the server is full");
  // Nothing new: nothing more.
  now += std::chrono::seconds(5);
  log.FlushDue();
  log.Flush();
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(RefusalLogTest, CausesAreCountedApartAndTheStopWritesWhatIsLeft) {
  log.Note("127.0.0.2", "the server is full");
  log.Note("127.0.0.3", "a newer connection from its address took its place");
  log.Note("127.0.0.2", "the server is full");
  log.Note("127.0.0.3", "a newer connection from its address took its place");
  log.Note("127.0.0.4", "a newer connection from its address took its place");
  ASSERT_EQ(lines.size(), 2u);
  log.Flush();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            "Refused 2 connections, the latest from 127.0.0.4: a newer connection from its address "
            "took its place");
  EXPECT_EQ(lines[3], "Refused a connection from 127.0.0.2: the server is full");
}

}  // namespace
}  // namespace varnhold
