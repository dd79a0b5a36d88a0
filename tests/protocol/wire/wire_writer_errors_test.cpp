/*
 * Checks how the serializer fails and how it treats a buffer that already holds data. The error
 * table pairs a write that must throw with the expected kind and full message, and one loop runs
 * each entry against a buffer that already has content. The other tests pin the deepest nesting
 * that still round-trips and the behaviour of a buffer that is appended to and then moved from.
 */
#include <gtest/gtest.h>

#include <functional>

#include "protocol/wire/wire_serializer.h"
#include "wire_test_records.h"
#include "wire_test_util.h"

namespace varnhold {

// Sits in varnhold itself rather than the unnamed namespace below, so its qualified name is the
// one the expected error spells out.
class TestPercentEffectChild : public TestPercentEffect {};

namespace {

struct WriteErrorCase {
  const char* Name;
  std::function<void(WireBuffer&)> Write;
  WireErrorKind Kind;
  const char* Error;
};

TEST(WireWriter, RefusesWhatItCannotWrite) {
  const WriteErrorCase cases[] = {
      {"a class derived from a record", [](WireBuffer& b) { SerializeTo<TestItem>(TestDerivedItem{}, b); },
       WireErrorKind::InvalidOperation, "Unexpected sub-type: varnhold::TestDerivedItem"},
      {"a nested record of a derived class",
       [](WireBuffer& b) {
         TestItem item;
         // The outer item has the exact class, so the error can only come from checking the child.
         item.Child = std::make_shared<TestDerivedItem>();
         SerializeTo(item, b);
       },
       WireErrorKind::InvalidOperation, "Unexpected sub-type: varnhold::TestDerivedItem"},
      {"a family member outside the subtype list",
       [](WireBuffer& b) { SerializeTo<TestEffect>(TestStrayEffect{}, b); }, WireErrorKind::InvalidOperation,
       "Unexpected sub-type: varnhold::TestStrayEffect"},
      {"a class derived from a subtype",
       [](WireBuffer& b) { SerializeTo<TestEffect>(TestPercentEffectChild{}, b); },
       WireErrorKind::InvalidOperation, "Unexpected sub-type: varnhold::TestPercentEffectChild"},
      {"a null object", [](WireBuffer& b) { SerializeTo(std::shared_ptr<TestItem>(), b); },
       WireErrorKind::ArgumentNull, "Value cannot be null. (Parameter 'value')"},
      {"a null element in a record list",
       [](WireBuffer& b) {
         TestBag bag;
         bag.Items.push_back(nullptr);
         SerializeTo(bag, b);
       },
       WireErrorKind::ArgumentNull,
       "Value cannot be null. (Parameter 'value'): a list must not hold null elements"},
      {"an object that contains itself",
       [](WireBuffer& b) {
         auto item = std::make_shared<TestItem>();
         // The item now owns itself, so its count cannot reach zero until the link is cut.
         item->Child = item;
         try {
           SerializeTo(item, b);
         } catch (...) {
           item->Child.reset();  // break the cycle so nothing leaks
           throw;
         }
       },
       WireErrorKind::InvalidOperation,
       "Possible recursion detected (offset: 1 level(s)): varnhold::TestItem"},
      {"nesting deeper than a reader accepts",
       [](WireBuffer& b) {
         auto root = std::make_shared<TestItem>();
         auto at = root;
         // The new item is stored in the old at->Child before at moves on to it, so 70 passes
         // build a chain of 71 items.
         for (int i = 0; i < 70; ++i) at = at->Child = std::make_shared<TestItem>();
         SerializeTo(root, b);
       },
       WireErrorKind::InvalidOperation, "Maximum nesting depth exceeded (64 level(s))"},
  };
  for (const auto& c : cases) {
    WireBuffer buffer;
    // Puts 08 01 10 02 in the buffer first, so the later comparison shows that a failure removes
    // its own partial output and nothing written earlier.
    SerializeTo(TestPoint{1, 2}, buffer);
    const auto before = buffer.ToVector();
    try {
      c.Write(buffer);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const WireException& e) {
      EXPECT_EQ(e.Kind(), c.Kind) << c.Name;
      EXPECT_STREQ(e.what(), c.Error) << c.Name;
    }
    // A failed write leaves the output as it was.
    EXPECT_EQ(buffer.ToVector(), before) << c.Name;
  }
}

TEST(WireWriter, WritesAsDeepAsAReaderReads) {
  // The innermost item's date-time forms are the 64th level.
  auto root = std::make_shared<TestItem>();
  auto at = root;
  // Root plus 63 children makes 64 items, joined by the 63 links counted below.
  for (int i = 0; i < 63; ++i) at = at->Child = std::make_shared<TestItem>();
  auto back = Deserialize<std::shared_ptr<TestItem>>(Serialize(root));
  int depth = 0;
  for (auto p = back; p->Child; p = p->Child) ++depth;
  EXPECT_EQ(depth, 63);
  // at is still the innermost item, so this pushes the date-time forms to a 65th level.
  at = at->Child = std::make_shared<TestItem>();
  EXPECT_THROW(Serialize(root), WireException);
}

TEST(WireWriter, AppendsToAReusedBuffer) {
  WireBuffer buffer;
  SerializeTo(TestPoint{3, 0}, buffer);
  // The prefix counts only the four-byte body that follows it, not the two bytes already present,
  // so the total is 2 + 4 + 4 = 10.
  SerializeWithLengthPrefixTo(TestPoint{1, 1}, buffer);
  EXPECT_EQ(ToHex(buffer.ToVector()), "08 03 04 00 00 00 08 01 10 01");
  // A buffer moved from is empty and usable.
  WireBuffer taken = std::move(buffer);
  SerializeTo(TestPoint{2, 0}, buffer);
  EXPECT_EQ(ToHex(buffer.ToVector()), "08 02");
  EXPECT_EQ(taken.Size(), 10u);
}

}  // namespace
}  // namespace varnhold
