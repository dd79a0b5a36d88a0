// The game server's side of the world's work and trigger zones: a cycle's yield joins the account's bag by
// the client's stacking rules and reaches the client in the bag's add message; the knobs that pace work,
// put quests on the spawn, and list the trigger zones credited.
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

bool GameServer::KeepYield(std::uint32_t peer, const InventorySlot& yield) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end() || !it->second->AccountId) return false;
  Session& session = *it->second;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return false;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  std::shared_ptr<InventorySlot> stack = yield.CloneSlot();
  if (!bag.Data().CanAddItems({stack})) return false;
  std::vector<std::shared_ptr<InventorySlot>> added = bag.Data().AddItem(stack);
  if (!KeepBag(peer, *account, bag.Stacks())) return false;
  ServerAddBagItemsPacket gained;
  gained.ServerInstanceId = session.EntityGuid;
  // A gathered or collected yield is announced to the player as a gain.
  gained.ShowPopup = true;
  for (const auto& slot : added) {
    gained.InventorySlots.push_back(std::make_shared<InventorySlot>(*slot));
    gained.InventorySlots.back()->Item = nullptr;
  }
  Send(peer, gained);
  return true;
}

void GameServer::SetWorkSettings(const WorkSettings& settings) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, settings] { _world->SetWorkSettings(settings); });
}

void GameServer::SetSpawnQuests(std::vector<PlayerQuest> quests) {
  std::lock_guard lock(_mutex);
  _spawnQuests = std::move(quests);
}

std::vector<Guid> GameServer::ActivatedTriggers() const {
  std::lock_guard lock(_mutex);
  return {_activatedTriggers.begin(), _activatedTriggers.end()};
}

}  // namespace varnhold
