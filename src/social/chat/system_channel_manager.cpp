/*
 * Turns server packets and player events into coloured lines for the chat's System channel, and
 * keeps the filter of line classes for it. SystemChannelManager hooks its handlers when the local
 * player spawns; each one casts its data, builds a text and passes it through AddSystemMessage to
 * ChatManager. The filter is loaded from the preferences at spawn and changed through
 * ToggleFilter, which announces and saves it. SystemChannelFilterView holds only the buttons: it
 * forwards a toggle to the manager and repaints when the ChatFilterUpdated event comes back.
 */
#include "social/chat/system_channel_manager.h"

#include <algorithm>
#include <cstdlib>

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "hud/actions/button_action_data.h"
#include "hud/combat/training_skill_button_view.h"
#include "hud/hud_services.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_data.h"
#include "shared/items/item_links.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

using Health = ServerHealthEntityPacket;
// Sets the limits for the stored filter: how many keys are deleted, how many entries are read and
// which values are accepted. A class left out here would be logged and skipped on loading, even if
// it had been saved.
constexpr ChatMessageContentType kAllFeedClasses[] = {ChatMessageContentType::Chat, ChatMessageContentType::System,
                                                      ChatMessageContentType::CombatInfo,
                                                      ChatMessageContentType::PlayerInfo,
                                                      ChatMessageContentType::LootInfo};

// Without the colour service the name is empty, and the line keeps just its other words.
std::string ColouredItemName(std::int32_t itemId) {
  const IItemNameColours* names = HudServices::Service<IItemNameColours>();
  return names ? names->GetNameInColour(LinkItemDefinition(itemId)) : std::string();
}

// Prefers the item carried by the stack and falls back on the definition for its id. If neither is
// found, the stack counts as ordinary goods.
bool IsCurrency(const IInventorySlot& stack) {
  std::shared_ptr<IItem> item = stack.GetItem();
  if (!item) {
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) item = items->GetItemDefinition(stack.GetItemId());
  }
  return item && item->ItemData().Type == ItemTypes::Currency;
}

void Write(const std::string& line, ChatMessageContentType contentType) {
  SystemChannelManager::AddSystemMessage(line, contentType);
}

// Gives the direction in words, because SingleNumber drops the sign: a change of -250 reads as
// "lost" and 250.
std::string GainedOrLost(std::int64_t value) { return value > 0 ? "gained" : "lost"; }

PlayerEntity* FeedLocalPlayer() { return PlayerManager::LocalPlayer(); }

}  // namespace

// ---- texts ------------------------------------------------------------------------------------------------

std::string SystemChannelManager::SingleNumber(std::int64_t value) {
  // The line shows the amount as a single-precision number, as the server's own texts do.
  return DotNetFormat("{0}", static_cast<float>(std::llabs(value)));
}

// Currency shows its count even for one piece, other items only from two up. A count of 1 gives "1
// Name" for currency and "Name" for other goods; a count of 5 gives "5 Name" and "5 x Name".
std::string SystemChannelManager::AmountAndName(const IInventorySlot& stack) {
  std::string amount;
  if (IsCurrency(stack)) {
    amount = std::to_string(stack.GetItemCount()) + " ";
  } else if (stack.GetItemCount() >= 2) {
    amount = DotNetFormat("{0} x ", stack.GetItemCount());
  }
  return amount + ColouredItemName(stack.GetItemId());
}

// Adds up stacks of the same item id, so that one pickup spread over several slots reads as one
// entry. Items keep the order in which they first appear: 3 of item A, 1 of B and 2 of A give "5 x
// A, B" if neither is currency. Null stacks are skipped.
std::string SystemChannelManager::MergedStackList(const std::vector<std::shared_ptr<InventorySlot>>& stacks) {
  std::vector<InventorySlot> merged;
  for (const auto& stack : stacks) {
    if (!stack) continue;
    auto seen = std::find_if(merged.begin(), merged.end(), [&](const InventorySlot& m) { return m.ItemId == stack->ItemId; });
    if (seen != merged.end()) {
      seen->ItemCount += stack->ItemCount;
      continue;
    }
    // The sums are kept in copies, so the packet's own slots, which are shared pointers, are not
    // changed.
    InventorySlot copy;
    copy.Item = stack->Item;
    copy.ItemId = stack->ItemId;
    copy.ItemCount = stack->ItemCount;
    merged.push_back(std::move(copy));
  }
  std::string joined;
  for (const auto& m : merged) {
    if (!joined.empty()) joined += ", ";
    joined += AmountAndName(m);
  }
  return joined;
}

// White is the base colour of the line; colour tags inside the message, such as the red of a
// damage number, nest within it. Without a ChatManager the line is dropped.
void SystemChannelManager::AddSystemMessage(const std::string& message, ChatMessageContentType contentType) {
  if (ChatManager* chat = ChatManager::Instance()) chat->AddSystemMessage("<color=white>" + message + "</color>", contentType);
}

// ---- packets ----------------------------------------------------------------------------------------------

void SystemChannelManager::OnAddBagItems(const std::shared_ptr<ServerPacket>& packet) {
  if (auto items = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(packet))
    Write("Collected " + MergedStackList(items->InventorySlots), ChatMessageContentType::LootInfo);
}

void SystemChannelManager::OnAddBagItem(const std::shared_ptr<ServerPacket>& packet) {
  auto item = std::dynamic_pointer_cast<ServerAddBagItemPacket>(packet);
  // A packet of another type or without a slot writes nothing, as the slot is dereferenced for the
  // text.
  if (item && item->InventorySlot)
    Write("Collected " + AmountAndName(*item->InventorySlot), ChatMessageContentType::LootInfo);
}

void SystemChannelManager::OnUsedBagItem(const std::shared_ptr<ServerPacket>& packet) {
  auto used = std::dynamic_pointer_cast<ServerUsedBagItemPacket>(packet);
  if (used && used->InventorySlot) Write("Used " + AmountAndName(*used->InventorySlot), ChatMessageContentType::PlayerInfo);
}

void SystemChannelManager::OnChangeEquipment(const std::shared_ptr<ServerPacket>& packet) {
  auto change = std::dynamic_pointer_cast<ServerChangeEquipmentItemPacket>(packet);
  if (!change) return;
  // Items taken off are listed before those put on, so a swap reads in its natural order.
  for (const auto& slot : change->UnEquipped)
    if (slot) Write("Unequipped " + ColouredItemName(slot->ItemId), ChatMessageContentType::PlayerInfo);
  for (const auto& slot : change->Equipped)
    if (slot) Write("Equipped " + ColouredItemName(slot->ItemId), ChatMessageContentType::PlayerInfo);
}

// Reports a health change in two cases: it happened to the local player, or the local player
// caused it by hitting someone else. The generic observer also brings packets for other entities,
// so each case has to check whom the change concerns.
void SystemChannelManager::OnHealth(const std::shared_ptr<ServerPacket>& packet) {
  auto health = std::dynamic_pointer_cast<Health>(packet);
  PlayerEntity* local = FeedLocalPlayer();
  if (!health || !local) return;
  const bool toMe = local->ServerGuid() == health->ServerInstanceId;
  // The size of the change without its direction, widened before the subtraction: health going
  // from 100 to 80 gives 20, and so does 80 to 100. The reason below decides whether it reads as a
  // hit or a heal.
  const std::int64_t d = std::llabs(static_cast<std::int64_t>(health->Health) - health->PreviousHealth);
  const bool lethal = health->Health <= 0;
  switch (health->ChangeReason) {
    case Health::Reason::NpcDamage: {
      auto npc = std::dynamic_pointer_cast<Health::NpcChangeReason>(health->HealthChangeReasonData);
      // Hits by an NPC on anybody but the local player are left out of the feed.
      if (!toMe || !npc) return;
      NpcDefinitionManager* definitions = NpcDefinitionManager::Instance();
      const auto definition = definitions ? definitions->GetNpcDefinition(npc->NpcId) : nullptr;
      const std::string name = definition ? definition->NpcData().Name : std::string();
      Write(DotNetFormat("{0} hit You for <color=red>{1}</color>", name, d), ChatMessageContentType::CombatInfo);
      if (lethal) Write(name + " killed You", ChatMessageContentType::CombatInfo);
      return;
    }
    case Health::Reason::PlayerDamage: {
      auto attacker = std::dynamic_pointer_cast<Health::PlayerChangeReason>(health->HealthChangeReasonData);
      if (!attacker) return;
      const std::string attackerName = attacker->Name.value_or("");
      if (toMe) {
        // Another player's name is theirs to choose: shown literally.
        Write(DotNetFormat("{0} hit You for <color=red>{1}</color>", engine::EscapeRichText(attackerName), d),
              ChatMessageContentType::CombatInfo);
        return;
      }
      // The attacker is matched by name. Hits on the local player have already returned above, so
      // what passes here is the local player's own hit on another target.
      if (attackerName != local->Name()) return;
      std::string target;
      NpcManager* npcs = NpcManager::Instance();
      PlayerManager* players = PlayerManager::Instance();
      // The target's id is looked up among the NPCs first, then among the players. If neither
      // knows it there is no name to show, and the hit is not reported.
      if (NpcEntity* npc = npcs ? npcs->GetNpc(health->ServerInstanceId) : nullptr) {
        target = npc->Name();
      } else if (auto* player = players ? dynamic_cast<NetworkEntity*>(players->GetPlayerData(health->ServerInstanceId))
                                        : nullptr) {
        target = engine::EscapeRichText(player->Name());
      } else {
        return;
      }
      Write(DotNetFormat("You hit {0} for <color=red>{1}</color>", target, d), ChatMessageContentType::CombatInfo);
      if (lethal) Write("You killed " + target, ChatMessageContentType::CombatInfo);
      return;
    }
    case Health::Reason::SelfHeal:
      if (toMe) Write(DotNetFormat("You healed for <color=green>{0}</color>", d), ChatMessageContentType::CombatInfo);
      return;
    default:
      return;
  }
}

// ---- entity events ----------------------------------------------------------------------------------------

void SystemChannelManager::OnPointsUpdate(const std::shared_ptr<IEventData>& data) {
  auto points = std::dynamic_pointer_cast<UpdateEldrithPointsEventData>(data);
  if (!points) return;
  Write(DotNetFormat("You {0} <color=#FF00FF>{1}</color> EP", GainedOrLost(points->AddedEp), SingleNumber(points->AddedEp)),
        ChatMessageContentType::PlayerInfo);
}

void SystemChannelManager::OnGeneralSkillLevelUp(const std::shared_ptr<IEventData>& data) {
  auto level = std::dynamic_pointer_cast<GeneralSkillLevelUpEventData>(data);
  if (!level) return;
  Write(DotNetFormat("You are now {0} Level <color=yellow>{1}</color>", Attributes::GetDescription(level->SkillType),
                     level->Level),
        ChatMessageContentType::PlayerInfo);
}

// The event's data is not used: the level is read from the local player's SkillsController, and
// shows as 0 if there is none.
void SystemChannelManager::OnCombatLevelUp(const std::shared_ptr<IEventData>&) {
  PlayerEntity* local = FeedLocalPlayer();
  const auto* skills = local ? local->GetController<SkillsController>() : nullptr;
  Write(DotNetFormat("You are now Combat Level <color=yellow>{0}</color>", skills ? skills->CombatLevel() : 0),
        ChatMessageContentType::PlayerInfo);
}

void SystemChannelManager::OnAddXp(const std::shared_ptr<IEventData>& data) {
  auto xp = std::dynamic_pointer_cast<AddXpEventData>(data);
  if (!xp) return;
  for (const auto& entry : xp->SkillDifferences) {
    // A skill without a change gets no line; GainedOrLost would otherwise word the zero as a loss.
    if (entry.DifferenceInXp == 0) continue;
    Write(DotNetFormat("You {0} <color=#00FFFF>{1}</color> {2} XP", GainedOrLost(entry.DifferenceInXp),
                       SingleNumber(entry.DifferenceInXp), Attributes::GetDescription(entry.SkillType)),
          ChatMessageContentType::PlayerInfo);
  }
}

// ---- filter -----------------------------------------------------------------------------------------------

std::string SystemChannelManager::GetFilterPrefNameItem(int i) { return "SystemChannelFilter_" + std::to_string(i); }

// Removes the key of every possible position, not just those in use. When a filter shrinks from 4
// entries to 2, the keys at positions 2 and 3 would otherwise stay in storage.
void SystemChannelManager::DeleteFilterData() {
  auto& prefs = engine::Engine::Current().prefs();
  prefs.DeleteKey(FilterPrefNameCount);
  for (int i = 0; i < static_cast<int>(std::size(kAllFeedClasses)); ++i) prefs.DeleteKey(GetFilterPrefNameItem(i));
}

void SystemChannelManager::SaveFilterData() const {
  DeleteFilterData();
  auto& prefs = engine::Engine::Current().prefs();
  const std::vector<ChatMessageContentType> filter = _filter.value_or(std::vector<ChatMessageContentType>{});
  prefs.SetInt(FilterPrefNameCount, static_cast<int>(filter.size()));
  if (filter.empty()) return;
  for (std::size_t i = 0; i < filter.size(); ++i)
    prefs.SetInt(GetFilterPrefNameItem(static_cast<int>(i)), static_cast<int>(filter[i]));
  prefs.Save();
}

std::vector<ChatMessageContentType> SystemChannelManager::LoadFilterData() {
  auto& prefs = engine::Engine::Current().prefs();
  // The count key tells a filter that was never stored from one stored as empty. Without the key
  // the defaults apply, which are all feed classes but Chat; a stored count of 0 gives an empty
  // filter.
  if (!prefs.HasKey(FilterPrefNameCount)) {
    return {ChatMessageContentType::System, ChatMessageContentType::PlayerInfo, ChatMessageContentType::CombatInfo,
            ChatMessageContentType::LootInfo};
  }
  std::vector<ChatMessageContentType> filter;
  // The count comes from storage: only as many entries as the classes are read.
  const int count = std::min(prefs.GetInt(FilterPrefNameCount), static_cast<int>(std::size(kAllFeedClasses)));
  for (int i = 0; i < count; ++i) {
    const std::string key = GetFilterPrefNameItem(i);
    if (!prefs.HasKey(key)) continue;
    const auto value = static_cast<ChatMessageContentType>(prefs.GetInt(key));
    // The number was cast straight from storage and may match no class, so it is checked against
    // the list before use.
    if (std::find(std::begin(kAllFeedClasses), std::end(kAllFeedClasses), value) == std::end(kAllFeedClasses)) {
      Logger::Instance().LogError("A stored system channel filter entry names no class: " + key, false);
      continue;
    }
    // Each class may be held once: ToggleFilter erases a single entry, so a duplicate would keep
    // the class on after it was switched off.
    if (std::find(filter.begin(), filter.end(), value) == filter.end()) filter.push_back(value);
  }
  return filter;
}

// Switches one class on or off. From System and LootInfo, toggling LootInfo leaves System;
// toggling it again adds LootInfo at the end. If no filter is set yet, an empty one is made first,
// so the result holds just the toggled class.
void SystemChannelManager::ToggleFilter(ChatMessageContentType contentType) {
  if (!_filter) _filter.emplace();
  if (auto held = std::find(_filter->begin(), _filter->end(), contentType); held != _filter->end()) {
    _filter->erase(held);
  } else {
    _filter->push_back(contentType);
  }
  // Sent after the list has changed, because listeners read the new state back through Filter().
  EntityEventSystem::SendEvent(EventType::ChatFilterUpdated, FeedLocalPlayer());
  SaveFilterData();
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void SystemChannelManager::Start() {
  // A second manager beside the current instance hooks up nothing, which would otherwise write
  // each line twice.
  if (Instance() != this) return;
  if (ChatManager* chat = ChatManager::Instance()) {
    // Captures nothing and looks the manager up at each call, so the function held by the chat
    // carries no pointer to this object. Without a manager it answers with no filter.
    chat->SystemFilter = [] {
      SystemChannelManager* feed = SystemChannelManager::Instance();
      return feed ? feed->Filter() : std::nullopt;
    };
  }
  _spawn.Subscribe(IPlayerManager::LocalPlayerCallback(this, &SystemChannelManager::OnLocalPlayerSpawned),
                   IPlayerManager::LocalPlayerCallback(this, &SystemChannelManager::OnLocalPlayerDestroyed));
}

void SystemChannelManager::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Clears what an earlier spawn left, so that no handler is registered twice and the observers
  // below can be replaced.
  Unsubscribe();
  _clientPacketInstanceObserver = player.PacketInstanceObserver();
  if (_clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Subscribe<ServerAddBagItemsPacket>(PacketAction(this, &SystemChannelManager::OnAddBagItems));
    _clientPacketInstanceObserver->Subscribe<ServerAddBagItemPacket>(PacketAction(this, &SystemChannelManager::OnAddBagItem));
    _clientPacketInstanceObserver->Subscribe<ServerUsedBagItemPacket>(PacketAction(this, &SystemChannelManager::OnUsedBagItem));
    _clientPacketInstanceObserver->Subscribe<ServerChangeEquipmentItemPacket>(
        PacketAction(this, &SystemChannelManager::OnChangeEquipment));
  }
  // Health changes come from the shared observer rather than the player's own, since the feed also
  // needs those of the targets the player hits.
  if (PacketObserver::Instance().IsInitialized()) {
    _genericPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
    _genericPacketInstanceObserver->Subscribe<ServerHealthEntityPacket>(PacketAction(this, &SystemChannelManager::OnHealth));
  }
  if (const auto& events = player.EventInstanceObserver()) {
    events->Subscribe(EventType::PlayerEldrithPointsUpdate, EventAction<IEventData>(this, &SystemChannelManager::OnPointsUpdate));
    events->Subscribe(EventType::GeneralSkillLevelUp,
                      EventAction<IEventData>(this, &SystemChannelManager::OnGeneralSkillLevelUp));
    events->Subscribe(EventType::CombatLevelUp, EventAction<IEventData>(this, &SystemChannelManager::OnCombatLevelUp));
    events->Subscribe(EventType::AddXp, EventAction<IEventData>(this, &SystemChannelManager::OnAddXp));
    _eventObserver = events;
  }
  _filter = LoadFilterData();
}

void SystemChannelManager::OnLocalPlayerDestroyed(INetworkEntity&) { Unsubscribe(); }

// Takes back everything OnLocalPlayerSpawned registered, and can be called with nothing registered
// or twice in a row, as each observer is tested first and cleared afterwards. A handler added
// there needs its counterpart here.
void SystemChannelManager::Unsubscribe() {
  if (_clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Unsubscribe<ServerAddBagItemsPacket>(PacketAction(this, &SystemChannelManager::OnAddBagItems));
    _clientPacketInstanceObserver->Unsubscribe<ServerAddBagItemPacket>(PacketAction(this, &SystemChannelManager::OnAddBagItem));
    _clientPacketInstanceObserver->Unsubscribe<ServerUsedBagItemPacket>(
        PacketAction(this, &SystemChannelManager::OnUsedBagItem));
    _clientPacketInstanceObserver->Unsubscribe<ServerChangeEquipmentItemPacket>(
        PacketAction(this, &SystemChannelManager::OnChangeEquipment));
  }
  _clientPacketInstanceObserver.reset();
  // The generic observer is held as a raw pointer that does not keep it alive. Its address is
  // compared with the current observer's before use, so a pointer to one that has been replaced is
  // not followed.
  if (_genericPacketInstanceObserver && PacketObserver::Instance().IsInitialized() &&
      &PacketObserver::Instance().GenericObserver() == _genericPacketInstanceObserver) {
    _genericPacketInstanceObserver->Unsubscribe<ServerHealthEntityPacket>(PacketAction(this, &SystemChannelManager::OnHealth));
  }
  _genericPacketInstanceObserver = nullptr;
  if (auto events = _eventObserver.lock()) {
    events->Unsubscribe(EventType::PlayerEldrithPointsUpdate,
                        EventAction<IEventData>(this, &SystemChannelManager::OnPointsUpdate));
    events->Unsubscribe(EventType::GeneralSkillLevelUp,
                        EventAction<IEventData>(this, &SystemChannelManager::OnGeneralSkillLevelUp));
    events->Unsubscribe(EventType::CombatLevelUp, EventAction<IEventData>(this, &SystemChannelManager::OnCombatLevelUp));
    events->Unsubscribe(EventType::AddXp, EventAction<IEventData>(this, &SystemChannelManager::OnAddXp));
  }
  _eventObserver.reset();
}

void SystemChannelManager::OnDestroy() {
  Unsubscribe();
  _spawn.Unsubscribe();
  if (ChatManager* chat = ChatManager::Instance()) chat->SystemFilter = nullptr;
}

// ---- filter bar -------------------------------------------------------------------------------------------

void SystemChannelFilterView::Awake() {
  // Builds the working list from the configured pairs, keeping one button for each class. If a
  // class is listed twice the first button wins, and the later one is left out of Refresh.
  _buttonViews.clear();
  for (const auto& pair : ChatMessageContentTypeToButtonViews) {
    const bool listed = std::any_of(_buttonViews.begin(), _buttonViews.end(),
                                    [&](const auto& kept) { return kept.ContentType == pair.ContentType; });
    if (listed) {
      Logger::Instance().LogError("The system channel filter bar lists a class twice: its first button is kept",
                                  false);
      continue;
    }
    _buttonViews.push_back(pair);
  }
}

void SystemChannelFilterView::Start() {
  _spawn.Subscribe(IPlayerManager::LocalPlayerCallback(this, &SystemChannelFilterView::OnLocalPlayerSpawned),
                   IPlayerManager::LocalPlayerCallback(this, &SystemChannelFilterView::OnLocalPlayerDestroyed));
}

void SystemChannelFilterView::Refresh() {
  const SystemChannelManager* feed = SystemChannelManager::Instance();
  const auto filter = feed ? feed->Filter() : std::nullopt;
  for (const auto& pair : _buttonViews) {
    // Without a manager or a filter every button shows as off.
    const bool on = filter && std::find(filter->begin(), filter->end(), pair.ContentType) != filter->end();
    if (pair.ButtonView) pair.ButtonView->SetState(on);
  }
}

// Does not touch the buttons itself: the manager changes the filter and sends ChatFilterUpdated,
// and Refresh then paints the state that really holds.
void SystemChannelFilterView::ToggleFilter(ChatMessageContentType contentType) {
  if (SystemChannelManager* feed = SystemChannelManager::Instance()) feed->ToggleFilter(contentType);
}

void SystemChannelFilterView::OnFilterUpdated(const std::shared_ptr<IEventData>&) { Refresh(); }

void SystemChannelFilterView::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Paints once right away, because the event reports only later changes.
  Refresh();
  if (const auto& events = player.EventInstanceObserver()) {
    events->Subscribe(EventType::ChatFilterUpdated, EventAction<IEventData>(this, &SystemChannelFilterView::OnFilterUpdated));
    _eventObserver = events;
  }
}

void SystemChannelFilterView::OnLocalPlayerDestroyed(INetworkEntity&) {
  if (auto events = _eventObserver.lock())
    events->Unsubscribe(EventType::ChatFilterUpdated, EventAction<IEventData>(this, &SystemChannelFilterView::OnFilterUpdated));
  _eventObserver.reset();
}

void SystemChannelFilterView::OnDestroy() {
  // Repeats the release done when the player goes, for a view destroyed while that player still
  // exists; the observer would otherwise keep a handler bound to a dead view.
  if (auto events = _eventObserver.lock())
    events->Unsubscribe(EventType::ChatFilterUpdated, EventAction<IEventData>(this, &SystemChannelFilterView::OnFilterUpdated));
  _eventObserver.reset();
  _spawn.Unsubscribe();
}

}  // namespace varnhold
