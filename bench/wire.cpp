// Encode and decode of a bag of 40 slots with sockets plus buffs of a subtype family: our table-driven
// codec against the protoc-generated codec of the same payload, in one binary. The "ratio" counters are
// ours / generated (below 1 is faster); "allocs_per_encode" counts heap allocations of our encoder.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "proto/wire_bench.pb.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/player_buff_data_wire.h"
#include "protocol/wire/wire_serializer.h"

namespace {

// Constant-initialised, so it is ready even for allocations made by static initialisers before
// main.
std::atomic<long> gAllocations{0};

}  // namespace

// Counting replacements of the global allocation functions (GCC mistakes the pair for a mismatch).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough, because the value is only a count and no other data is published
  // through it.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for a size of zero, which would look like a failure here, so at least
  // one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc and so must go back through free. The
// sized form below is replaced too, as the compiler may call either.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace varnhold {

// The message that both codecs encode. Name is optional, so an unset name can be told from an
// empty one.
struct BenchBag {
  std::vector<std::shared_ptr<InventorySlot>> Items;
  std::vector<PlayerBuffData> Buffs;
  Guid Owner;
  std::optional<std::string> Name;
};

// Lists each member with its field number, wire kind and the condition for writing it. Numbers and
// conditions must agree with what the generated BagPb writes, because Fixture compares the two
// outputs byte by byte.
template <>
struct WireTable<BenchBag> {
  static constexpr auto Fields = std::tuple{Field<1>(&BenchBag::Items, Wire::Message, When::NotNull),
                                            Field<2>(&BenchBag::Buffs, Wire::Message, When::NotNull),
                                            Field<3>(&BenchBag::Owner, Wire::Guid, When::NotEmpty),
                                            Field<4>(&BenchBag::Name, Wire::String, When::NotNull)};
};

namespace {

// Builds the payload from fixed formulas without randomness, so every run encodes the same bytes.
// The formulas mix set, unset and zero values to exercise the conditions for leaving a field out.
BenchBag MakeBag() {
  BenchBag bag;
  for (int i = 0; i < 40; ++i) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = 1000 + i * 37;
    slot->ItemCount = 1 + i % 20;
    // Every third slot has durability 0; the others fall from 249 at i = 1 to 212 at i = 38.
    slot->Durability = i % 3 == 0 ? 0 : 250 - i;
    slot->SlotId = static_cast<std::int16_t>(i + 1);
    slot->FailedEnhanceCount = i % 5;
    if (i % 4 == 0) slot->Skin = SkinSlot{5000 + i};
    // Even slots get one to three sockets: i = 2 gets three, i = 4 two and i = 6 one. Odd slots
    // leave the optional list unset.
    if (i % 2 == 0) {
      slot->Sockets.emplace();
      for (int s = 0; s < 1 + i % 3; ++s) slot->Sockets->push_back(SocketSlot{7000 + s});
    }
    bag.Items.push_back(slot);
  }
  for (int b = 0; b < 3; ++b) {
    PlayerBuffData buff;
    buff.BuffUntilDate = DateTime(2026, 12, 27, 18, b, 30, DateTimeKind::Utc);
    buff.BuffType = static_cast<BuffType>(b + 1);
    buff.BuffPercent = 10 * b;
    // The middle buff carries the effect subtype and the outer two the stat subtype, so both
    // branches of the family are encoded.
    if (b == 1) {
      auto effect = std::make_shared<EffectBuffData>();
      effect->BuffPercent = 15;
      buff.BuffData = effect;
    } else {
      auto stat = std::make_shared<StatEffectBuffData>();
      stat->Type = static_cast<StatType>(b + 1);
      // Both amounts are exact in binary floating point, so no rounding can make the two payloads
      // differ.
      stat->BuffItems = {{static_cast<StatType>(1), static_cast<EffectStatCategory>(1), 2.5f},
                         {static_cast<StatType>(2), static_cast<EffectStatCategory>(2), -1.25f}};
      buff.BuffData = stat;
    }
    bag.Buffs.push_back(buff);
  }
  bag.Owner = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  bag.Name = "Bank of Varnhold";
  return bag;
}

// Copies the bag field by field into the generated message. A member added to BenchBag and its
// wire table has to be added here too, or the comparison in Fixture fails as soon as MakeBag sets
// it.
wirebench::BagPb ToProto(const BenchBag& bag) {
  wirebench::BagPb pb;
  for (const auto& slot : bag.Items) {
    auto* s = pb.add_items();
    s->set_item_id(slot->ItemId);
    s->set_item_count(slot->ItemCount);
    s->set_durability(slot->Durability);
    s->set_slot_id(slot->SlotId);
    s->set_failed_enhance_count(slot->FailedEnhanceCount);
    // Calling mutable_skin creates the submessage, so it must happen only for slots with a skin;
    // otherwise an empty one would be written.
    if (slot->Skin) s->mutable_skin()->set_item_id(slot->Skin->ItemId);
    if (slot->Sockets) {
      for (const auto& socket : *slot->Sockets) s->add_sockets()->set_item_id(socket.ItemId);
    }
  }
  for (const auto& buff : bag.Buffs) {
    auto* b = pb.add_buffs();
    // A tick is 100 nanoseconds, so 10,000,000 make a second and the rest is multiplied by 100. A
    // delta of 15,000,000 ticks becomes 1 second and 500,000,000 nanoseconds. The dates in MakeBag
    // lie after the epoch, which keeps the remainder from being negative.
    const std::int64_t delta = buff.BuffUntilDate.Ticks() - DateTime::UnixEpochTicks;
    b->mutable_until()->set_seconds(delta / 10'000'000);
    b->mutable_until()->set_nanos(static_cast<std::int32_t>(delta % 10'000'000 * 100));
    b->set_buff_type(static_cast<std::int32_t>(buff.BuffType));
    b->set_buff_percent(buff.BuffPercent);
    // The dynamic type of the buff data chooses which member of the generated message is filled.
    // With null or another subtype both casts give null and the data field stays unset.
    if (auto* effect = dynamic_cast<const EffectBuffData*>(buff.BuffData.get())) {
      b->mutable_data()->mutable_effect()->set_buff_percent(effect->BuffPercent);
    } else if (auto* stat = dynamic_cast<const StatEffectBuffData*>(buff.BuffData.get())) {
      auto* st = b->mutable_data()->mutable_stat();
      st->set_type(static_cast<std::int32_t>(stat->Type));
      for (const auto& item : stat->BuffItems) {
        auto* it = st->add_buff_items();
        it->set_stat_type(static_cast<std::int32_t>(item.StatType));
        it->set_amount_type(static_cast<std::int32_t>(item.AmountType));
        it->set_amount(item.Amount);
      }
    }
  }
  pb.mutable_owner()->set_lo(bag.Owner.LowHalf());
  pb.mutable_owner()->set_hi(bag.Owner.HighHalf());
  // Dereferenced without a check, so the bag passed in must have a name, as the one from MakeBag
  // does.
  pb.set_name(*bag.Name);
  return pb;
}

// Messages encoded or decoded between two clock readings. Spreading the cost of the readings over
// 64 messages keeps it from distorting the time of a single one.
constexpr int kBatch = 64;
using Clock = std::chrono::steady_clock;

// Members are initialised in the order they are declared, and each is computed from earlier ones:
// Proto and Bytes from Bag, ProtoBytes from Proto. Reordering them would read members that are not
// yet built.
struct Fixture {
  BenchBag Bag = MakeBag();
  wirebench::BagPb Proto = ToProto(Bag);
  std::vector<std::uint8_t> Bytes = Serialize(Bag);
  std::string ProtoBytes = Proto.SerializeAsString();

  Fixture() {
    // The two codecs must be measured on the same bytes.
    if (std::string(Bytes.begin(), Bytes.end()) != ProtoBytes) {
      // Equal sizes in this report mean that the contents differ, not the lengths. Aborting keeps
      // any ratio from being reported for unequal work.
      std::fprintf(stderr, "payloads differ: ours %zu bytes, generated %zu bytes\n", Bytes.size(),
                   ProtoBytes.size());
      std::abort();
    }
  }
};

// Built on first use and shared by all the benchmarks, which only read from it.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Times both codecs in turn within each iteration, so that changes in machine load during the run
// affect both sides of the ratio in a similar way.
void BM_Encode(benchmark::State& state) {
  Fixture& f = TheFixture();
  WireBuffer buffer;
  std::string out;
  // One untimed encode with each codec lets the buffer and the string grow before measuring, so
  // first-time growth is not charged to either.
  SerializeTo(f.Bag, buffer);
  f.Proto.SerializeToString(&out);
  double ours = 0, generated = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load(std::memory_order_relaxed);
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      buffer.Clear();
      SerializeTo(f.Bag, buffer);
      benchmark::DoNotOptimize(buffer.Data());
    }
    auto t1 = Clock::now();
    // The count is taken before the generated codec runs, so only our encoder's allocations are
    // included.
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    for (int i = 0; i < kBatch; ++i) {
      out.clear();
      f.Proto.SerializeToString(&out);
      benchmark::DoNotOptimize(out.data());
    }
    auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    generated += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Every total covers iterations times 64 messages, so dividing by n gives values per message.
  const double n = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ours_ns"] = ours / n;
  state.counters["generated_ns"] = generated / n;
  state.counters["ratio"] = ours / generated;
  state.counters["allocs_per_encode"] = static_cast<double>(allocations) / n;
  state.counters["bytes"] = static_cast<double>(f.Bytes.size());
}
BENCHMARK(BM_Encode);

// Both decoders build a fresh object graph per message.
void BM_Decode(benchmark::State& state) {
  Fixture& f = TheFixture();
  double ours = 0, generated = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      // The decoded bag is destroyed at the end of each pass, so the time includes freeing the
      // object graph. The generated message below is treated the same way.
      auto bag = Deserialize<BenchBag>(f.Bytes);
      benchmark::DoNotOptimize(bag.Items.data());
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      wirebench::BagPb pb;
      pb.ParseFromArray(f.ProtoBytes.data(), static_cast<int>(f.ProtoBytes.size()));
      benchmark::DoNotOptimize(pb.items_size());
    }
    auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    generated += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ours_ns"] = ours / n;
  state.counters["generated_ns"] = generated / n;
  state.counters["ratio"] = ours / generated;
}
BENCHMARK(BM_Decode);

// This and the three benchmarks after it run one codec and one direction each, with the library
// doing the timing, so either codec can be run or profiled alone. There is no encode ahead of the
// loop here, so the first iteration includes the buffer's initial growth.
void BM_OurEncode(benchmark::State& state) {
  Fixture& f = TheFixture();
  WireBuffer buffer;
  for (auto _ : state) {
    buffer.Clear();
    SerializeTo(f.Bag, buffer);
    benchmark::DoNotOptimize(buffer.Data());
  }
}
BENCHMARK(BM_OurEncode);

void BM_GeneratedEncode(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::string out;
  for (auto _ : state) {
    // Empties the string but reuses the object, matching the reused buffer in BM_OurEncode.
    out.clear();
    f.Proto.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_GeneratedEncode);

void BM_OurDecode(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    auto bag = Deserialize<BenchBag>(f.Bytes);
    benchmark::DoNotOptimize(bag.Items.data());
  }
}
BENCHMARK(BM_OurDecode);

void BM_GeneratedDecode(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    // Declared inside the loop so that each parse starts from an empty message; one kept outside
    // could reuse memory from the previous pass, which BM_OurDecode does not do with its bag.
    wirebench::BagPb pb;
    pb.ParseFromArray(f.ProtoBytes.data(), static_cast<int>(f.ProtoBytes.size()));
    benchmark::DoNotOptimize(pb.items_size());
  }
}
BENCHMARK(BM_GeneratedDecode);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
