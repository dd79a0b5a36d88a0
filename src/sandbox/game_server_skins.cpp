// Skins on bag stacks: each named stack gets the skin named for it, or loses its skin for skin id 0. The
// request is honoured whole or refused whole with one info message; the changed stacks are answered in
// one bag update.
#include <set>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_social.h"
#include "shared/items/item_type_helpers.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {
namespace {

// Whether any skin dresses pieces of this kind: a weapon by its weapon type, anything else by its type.
bool SandboxSkinnable(const ItemData& data) {
  if (data.Type == ItemTypes::MainHand) return WeaponTypeHelpers::WeaponTypeToSkinSubCategory(data.WeaponType).has_value();
  if (data.Type == ItemTypes::None) return false;
  for (ItemSubCategory sub : ItemSubTypesUtils::AllTypes())
    if (ItemTypeHelpers::GetSkinItemType(sub) == data.Type) return true;
  return false;
}

}  // namespace

void GameServer::ApplySkins(std::uint32_t peer, Session& session, const ClientUpdateItemSkinPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account || !session.Seen) return;
  const std::vector<std::int32_t> ownedList = _options.Social->SkinsOf(session.Seen->PlayerGuid);
  const std::set<std::int32_t> owned(ownedList.begin(), ownedList.end());
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  std::vector<std::pair<std::shared_ptr<InventorySlot>, std::int32_t>> changes;
  std::optional<InfoTypes> refusal;
  for (const auto& skinned : message.SkinnedSlots) {
    const auto named = skinned ? skinned->InventorySlot.Get() : nullptr;
    const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
    if (!stack) {
      refusal = InfoTypes::ItemDoesntExist;
      break;
    }
    if (!stack->Item || !SandboxSkinnable(stack->Item->ItemData())) {
      refusal = InfoTypes::CantBeSkinned;
      break;
    }
    const std::int32_t skinId = skinned->SkinItemId;
    if (skinId != 0) {
      if (!owned.count(skinId)) {
        refusal = InfoTypes::SkinUnknown;
        break;
      }
      const auto skin = _options.Items->Objects.find(skinId);
      if (skin == _options.Items->Objects.end() || !skin->second ||
          !ItemTypeHelpers::IsValidForSkinType(*stack->Item, *skin->second)) {
        refusal = InfoTypes::SkinIncorrectType;
        break;
      }
    }
    changes.emplace_back(stack, skinId);
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  ServerUpdateBagItemsPacket update;
  update.ServerInstanceId = session.EntityGuid;
  for (const auto& [stack, skinId] : changes) {
    if (skinId == 0) stack->Skin.reset();
    else stack->Skin = SkinSlot{skinId};
    auto changed = std::make_shared<InventorySlot>(*stack);
    changed->Item = nullptr;
    update.InventorySlots.push_back(std::move(changed));
  }
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  Send(peer, update);
}

}  // namespace varnhold
