// The chat store taking one batch of 200 lines through the profanity filter's 100 words (goal: under 1 ms), and the System channel's list drawing
// 15 rows a frame through the feed's filter (goal: the filtered view built once per change, not once per
// row; the counter reports how many allocations a frame of 15 rows makes once the view is built).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "allocation_counter.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/profanity_filter.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "core/services/network_entity_component.h"
#include "entities/players/player_manager.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "social/chat/chat_manager.h"
#include "social/friends/player_friend_controller.h"

namespace varnhold {
namespace {

constexpr int kBatch = 200;
constexpr int kRows = 15;

class ChatBenchPlayers : public PlayerManager {
 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    player->SetBody(&body);
    player->AddController(std::make_shared<PlayerFriendController>(PlayerFriendController::FriendList{}));
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

struct ChatBenchWorld {
  ChatBenchWorld() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    auto* players = &common.AddComponent<ChatBenchPlayers>();
    chat = &common.AddComponent<ChatManager>();
    // Received lines pass the filter (the player's setting is on by default): a list of 100 words.
    std::vector<std::string> words;
    for (int i = 0; i < 100; ++i) words.push_back("badword" + std::to_string(i));
    common.AddComponent<ProfanityFilter>().SetLists({{"Common", words}});
    e.Frame();
    auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    spawn->PlayerGuid = Guid::NewGuid();
    spawn->CharacterData = std::make_shared<CharacterData>();
    spawn->CharacterData->Name = "Me";
    spawn->CharacterData->PlayerGuid = spawn->PlayerGuid;
    players->AddLocalPlayer(spawn);
    players->SpawnLocalPlayer();

    batch = std::make_shared<ServerChatRoomPacket>();
    const Guid friendGuid = Guid::NewGuid();
    const std::string room = IChatManager::GetPrivateChannelName(friendGuid, spawn->PlayerGuid);
    for (int i = 0; i < kBatch; ++i) {
      auto line = std::make_shared<ServerChatMessagePacket>();
      line->Channel = ChatChannel::Private;
      line->Room = room;
      line->Name = i % 2 ? "Me" : "Mira";
      line->PlayerGuid = i % 2 ? spawn->PlayerGuid : friendGuid;
      line->Message = "line " + std::to_string(i) + " with <b>a tag</b> and <sprite=3> to cleanse";
      line->SentAt = "06/10/2026 11:53:00";
      batch->Messages.push_back(line);
    }
    const ChatMessageContentType classes[] = {ChatMessageContentType::LootInfo, ChatMessageContentType::CombatInfo,
                                              ChatMessageContentType::PlayerInfo};
    for (int i = 0; i < ChatManager::MaxNumMessagesSystemChannel; ++i)
      chat->AddSystemMessage("<color=white>feed line " + std::to_string(i) + "</color>", classes[i % 3]);
  }

  engine::Engine e;
  ChatManager* chat = nullptr;
  std::shared_ptr<ServerChatRoomPacket> batch;
};

ChatBenchWorld& TheChatWorld() {
  static ChatBenchWorld world;
  return world;
}

void BM_PrivateBatchOf200Lines(benchmark::State& state) {
  ChatBenchWorld& w = TheChatWorld();
  for (auto _ : state) w.chat->OnServerChatRoomPacket(w.batch);
  state.counters["lines_kept"] = static_cast<double>(
      w.chat->Room(ChatChannel::Private, w.batch->Messages.front()->Room.value())->ChatMessages.size());
}
BENCHMARK(BM_PrivateBatchOf200Lines)->Unit(benchmark::kMicrosecond);

// One frame of the System list: 15 rows asked in turn with the feed's filter, nothing changed between.
void BM_FilteredSystemRowsPerFrame(benchmark::State& state) {
  ChatBenchWorld& w = TheChatWorld();
  w.chat->SetActiveChannel(ChatChannel::System);
  const std::vector<ChatMessageContentType> filter{ChatMessageContentType::LootInfo,
                                                   ChatMessageContentType::PlayerInfo};
  const int total = w.chat->TotalActiveChannelCount();
  w.chat->GetChatMessageAtIndexConverted(total - 1, &filter);  // the view is built on the first read
  long long shown = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (int row = total - kRows; row < total; ++row) shown += w.chat->GetChatMessageAtIndexConverted(row, &filter) != nullptr;
  }
  benchmark::DoNotOptimize(shown);
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FilteredSystemRowsPerFrame)->Unit(benchmark::kNanosecond);

// A new feed line between frames: the view is rebuilt once, then read by the 15 rows.
void BM_FilteredSystemRowsAfterANewLine(benchmark::State& state) {
  ChatBenchWorld& w = TheChatWorld();
  w.chat->SetActiveChannel(ChatChannel::System);
  const std::vector<ChatMessageContentType> filter{ChatMessageContentType::LootInfo,
                                                   ChatMessageContentType::PlayerInfo};
  long long shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.chat->AddSystemMessage("<color=white>one more</color>", ChatMessageContentType::LootInfo);
    state.ResumeTiming();
    const int total = w.chat->TotalActiveChannelCount();
    for (int row = total - kRows; row < total; ++row) shown += w.chat->GetChatMessageAtIndexConverted(row, &filter) != nullptr;
  }
  benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_FilteredSystemRowsAfterANewLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
