/*
 * Checks which log entries become console lines and how their text is joined. ErrorLines remembers
 * the last error between calls, so an exception that repeats it is dropped, while warnings and
 * infos need the verbose setting.
 */
#include "client/error_lines.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace varnhold {
namespace {

engine::LogEntry Entry(engine::LogType type, std::string message) { return {type, std::move(message), nullptr}; }

// Feeds the entries in order through one ErrorLines, because whether an exception is shown depends
// on what came before it. Entries that give no line are skipped.
std::vector<std::string> Shown(ErrorLines& lines, const std::vector<engine::LogEntry>& entries) {
  std::vector<std::string> shown;
  for (const auto& entry : entries) {
    if (auto line = lines.Line(entry)) shown.push_back(*line);
  }
  return shown;
}

TEST(ErrorLinesTest, AnExceptionLoggedAfterItsErrorIsShownOnce) {
  using T = engine::LogType;
  struct Case {
    const char* name;
    std::vector<engine::LogEntry> entries;
    std::vector<std::string> shown;
  };
  // An exception counts as a repeat when it equals the error's text or its first whole line: outer
  // matches outer, inner, but bad tile does not match bad tiles. One error hides one exception, so
  // a second identical one is shown.
  const std::vector<Case> cases = {
      {"same text", {Entry(T::Error, "bad tile"), Entry(T::Exception, "bad tile")}, {"[error] bad tile"}},
      {"with its inner exception",
       {Entry(T::Error, "outer\ninner\n"), Entry(T::Exception, "outer")},
       {"[error] outer | inner"}},
      {"an exception alone", {Entry(T::Exception, "lost")}, {"[exception] lost"}},
      {"another exception after an error",
       {Entry(T::Error, "one"), Entry(T::Exception, "two")},
       {"[error] one", "[exception] two"}},
      {"a text that only starts alike",
       {Entry(T::Error, "bad tiles"), Entry(T::Exception, "bad tile")},
       {"[error] bad tiles", "[exception] bad tile"}},
      {"the same exception twice", {Entry(T::Error, "x"), Entry(T::Exception, "x"), Entry(T::Exception, "x")},
       {"[error] x", "[exception] x"}},
      {"two errors of one text", {Entry(T::Error, "x"), Entry(T::Error, "x")}, {"[error] x", "[error] x"}},
      {"quiet without verbose", {Entry(T::Warning, "w"), Entry(T::Info, "i")}, {}},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that an error remembered from one cannot hide an exception in
    // the next.
    ErrorLines lines(false);
    EXPECT_EQ(Shown(lines, c.entries), c.shown) << c.name;
  }
  ErrorLines verbose(true);
  // Lines are trimmed, blank ones are dropped and the rest are joined with a bar.
  EXPECT_EQ(Shown(verbose, {Entry(T::Warning, "w"), Entry(T::Info, " a \n\n b ")}),
            (std::vector<std::string>{"[warning] w", "[info] a | b"}));
}

}  // namespace
}  // namespace varnhold
