// The bag items that change the character itself: the faction change scroll and the appearance change
// item. Both name the stack they use; a use that cannot be honoured is refused with an info message and
// consumes nothing.
#include <algorithm>
#include <optional>
#include <set>

#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

// Where a use would take its item from: the stack, or why there is none to take.
struct BagUse {
  std::vector<InventorySlot>::iterator Stack;
  std::optional<InfoTypes> Refusal;
};

// The stack the message's slot names (by item and slot id), when it holds one of the kinds and the count
// asked for is one the message allows.
BagUse FindUse(SandboxAccount& account, const std::shared_ptr<InventorySlot>& named,
               const std::set<std::int32_t>& kinds, bool exactlyOne) {
  BagUse use{account.Bag.end(), std::nullopt};
  if (!named) {
    use.Refusal = InfoTypes::ItemDoesntExist;
    return use;
  }
  use.Stack = std::find_if(account.Bag.begin(), account.Bag.end(), [&](const InventorySlot& s) {
    return s.ItemId == named->ItemId && s.SlotId == named->SlotId && s.ItemCount > 0;
  });
  if (use.Stack == account.Bag.end()) {
    use.Refusal = InfoTypes::ItemDoesntExist;
  } else if (!kinds.count(use.Stack->ItemId)) {
    use.Refusal = InfoTypes::CantUseItem;
  } else if (exactlyOne ? named->ItemCount != 1
                        : named->ItemCount < 1 || named->ItemCount > use.Stack->ItemCount) {
    use.Refusal = InfoTypes::CantUseItem;
  }
  return use;
}

// One item of the stack used up; the slot that the bag messages name for it.
InventorySlot TakeOne(SandboxAccount& account, std::vector<InventorySlot>::iterator stack) {
  InventorySlot taken;
  taken.ItemId = stack->ItemId;
  taken.SlotId = stack->SlotId;
  taken.ItemCount = 1;
  if (--stack->ItemCount <= 0) account.Bag.erase(stack);
  return taken;
}

// Looks the character creator offers: a class (which is the body's gender) and a body type of the known
// values; any index within its byte.
bool LooksAllowed(const CharacterData& looks) {
  return looks.ClassType <= static_cast<std::uint8_t>(GenderType::Female) &&
         looks.BodyType <= static_cast<std::uint8_t>(BodyType::v3);
}

const std::set<std::int32_t> kNoItems;

}  // namespace

SandboxAccount GameServer::WithStarterBag(const SandboxAccount& account) {
  if (!account.StarterBagDue || !_options.Items) return account;
  // Given to the account as it is stored now (another thread may have changed it since it was read).
  // Batched: a kill before the commit leaves them due, to be given at the next spawn.
  _accounts.Modify(
      account.AccountId,
      [&](SandboxAccount& given) {
        if (!given.StarterBagDue) return;
        given.StarterBagDue = false;
        for (InventorySlot slot : _options.Items->StarterBag()) {
          // Slot ids stay unique when the bag already holds something.
          std::int16_t id = slot.SlotId;
          while (std::any_of(given.Bag.begin(), given.Bag.end(),
                             [id](const InventorySlot& s) { return s.SlotId == id; }))
            ++id;
          slot.SlotId = id;
          given.Bag.push_back(slot);
        }
      },
      StoreWrite::Batched);
  return _accounts.FindById(account.AccountId).value_or(account);
}

bool GameServer::UseCharacterItem(
    std::uint32_t peer, Session& session, const std::shared_ptr<InventorySlot>& named,
    const std::set<std::int32_t>& kinds, bool exactlyOne,
    const std::function<std::optional<InfoTypes>(SandboxAccount&, CharacterData&)>& change) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return false;
  BagUse found = FindUse(*account, named, kinds, exactlyOne);
  std::shared_ptr<CharacterData> character = StoredCharacter(*account);
  // An unreadable record is left as it is rather than replaced by an empty one.
  if (!found.Refusal && !character) found.Refusal = InfoTypes::UnknownError;
  if (!found.Refusal) found.Refusal = change(*account, *character);
  if (found.Refusal) {
    Log("A use of item " + std::to_string(named ? named->ItemId : 0) + " by account " +
        std::to_string(account->AccountId) + " is refused");
    SendInfo(peer, *found.Refusal);
    return false;
  }
  const InventorySlot taken = TakeOne(*account, found.Stack);
  account->CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(*character));
  try {
    _accounts.Update(*account);
  } catch (const AccountStoreError& e) {
    Log(std::string("A used item is not kept: ") + e.what());
    SendInfo(peer, InfoTypes::UnknownError);
    return false;
  }
  Log("Account " + std::to_string(account->AccountId) + " used " + _options.Items->NameOf(taken.ItemId));

  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = std::make_shared<InventorySlot>(taken);
  Send(peer, destroyed);
  ServerUsedBagItemPacket used;
  used.ServerInstanceId = session.EntityGuid;
  used.InventorySlot = std::make_shared<InventorySlot>(taken);
  Send(peer, used);
  ServerUpdateCharacterPacket updated;
  updated.ServerInstanceId = session.EntityGuid;
  updated.CharacterData = character;
  Send(peer, updated);
  // Players who see this one from now on see the new record.
  if (session.Seen) session.Seen->CharacterData = character;
  return true;
}

void GameServer::HandleUseFactionChange(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& use = dynamic_cast<const ClientUseFactionChangeBagItemPacket&>(message);
  const std::int32_t realm = use.FactionId;
  UseCharacterItem(peer, session, use.InventorySlot.Get(),
                   _options.Items ? _options.Items->FactionChangeItems : kNoItems, false,
                   [&](SandboxAccount& account, CharacterData& character) -> std::optional<InfoTypes> {
                     if (realm == account.FactionId || !IsRealm(realm)) return InfoTypes::InvalidFaction;
                     account.FactionId = realm;
                     character.FactionId = realm;
                     return std::nullopt;
                   });
}

void GameServer::HandleUseAppearanceChange(std::uint32_t peer, Session& session,
                                           const ClientPacket& message) {
  auto& use = dynamic_cast<const ClientUseChangeCharacterBagItemPacket&>(message);
  const std::shared_ptr<CharacterData> looks = use.CharacterData;
  UseCharacterItem(peer, session, use.InventorySlot.Get(),
                   _options.Items ? _options.Items->AppearanceChangeItems : kNoItems, true,
                   [&](SandboxAccount&, CharacterData& character) -> std::optional<InfoTypes> {
                     if (!looks || !LooksAllowed(*looks)) return InfoTypes::CantUseItem;
                     // Only the looks: name, realm, rights and identity stay the server's.
                     character.ClassType = looks->ClassType;
                     character.HairIndex = looks->HairIndex;
                     character.ClothesTopIndex = looks->ClothesTopIndex;
                     character.ClothesBottomIndex = looks->ClothesBottomIndex;
                     character.SkinType = looks->SkinType;
                     character.BodyType = looks->BodyType;
                     return std::nullopt;
                   });
}

}  // namespace varnhold
