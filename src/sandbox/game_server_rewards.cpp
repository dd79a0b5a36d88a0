/*
 * Answers a client's list of quest controllers one by one. Ordinary ones go through
 * StartControllerQuest, while the daily horn puts its item straight into the bag without a quest
 * record. Being refused for one controller does not stop the rest, so one request can bring
 * several answers.
 */
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

namespace {

constexpr const char* kHornControllerId = "Mounts_DailyReward";
constexpr std::int32_t kDailyMountHornItemId = 260;

}  // namespace

void GameServer::HandleInteractQuestControllers(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  const auto& interact = dynamic_cast<const ClientInteractQuestControllersPacket&>(message);
  for (const std::string& controllerId : interact.QuestControllerIds) {
    // The name is compared first, so the horn never reaches the quest path.
    if (controllerId != kHornControllerId && StartControllerQuest(peer, session, controllerId)) continue;
    if (controllerId != kHornControllerId) {
      Log("Quest controller " + controllerId + " has nothing to start");
      SendInfo(peer, InfoTypes::QuestRequirements);
      continue;
    }
    // The horn's quest runs to completion at once: one a day since the last start.
    const DateTime now = WorldClock().UtcNow();
    auto last = _dailyHornStarts.find(account->AccountId);
    // After a start at 10:00 a try at 09:59 the next day is refused; at 10:00 exactly one day has
    // passed and it succeeds.
    if (last != _dailyHornStarts.end() && now - last->second < TimeSpan::FromDays(1)) {
      SendInfo(peer, InfoTypes::QuestRequirements);
      continue;
    }
    SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
    auto horn = std::make_shared<InventorySlot>();
    horn->ItemId = kDailyMountHornItemId;
    horn->ItemCount = 1;
    if (!bag.Data().CanAddItems({horn})) {
      SendInfo(peer, InfoTypes::NotEnoughSpaceForChestContents);
      continue;
    }
    std::vector<std::shared_ptr<InventorySlot>> added = bag.Data().AddItem(horn);
    if (!KeepBag(peer, *account, bag.Stacks())) return;
    // Noted only after the bag is kept, so a full bag does not cost the player the day's horn.
    _dailyHornStarts[account->AccountId] = now;
    for (const auto& slot : added) {
      ServerAddBagItemPacket gained;
      gained.ServerInstanceId = session.EntityGuid;
      gained.InventorySlot = std::make_shared<InventorySlot>(*slot);
      gained.InventorySlot->Item = nullptr;
      Send(peer, gained);
    }
  }
}

}  // namespace varnhold
