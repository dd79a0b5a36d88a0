#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "shared/characters/character_action.h"
#include "shared/combat/skills.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/server/account_packets.h"
#include "shared/quests/player_task_quest.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

class ScreenView;

// Data of a per-entity event; most events carry none (a null pointer).
class IEventData {
 public:
  virtual ~IEventData() = default;
  // Whether something the data names has gone since the event was raised. An observer that held the
  // event back until it started drops such an event instead of delivering it.
  virtual bool NamesGone() const { return false; }
};

// Data of a global (network-state) event.
class IGlobalEventData {
 public:
  virtual ~IGlobalEventData() = default;
};

// Data that names an entity holds it by its handle (entity_event_data.h), and data that names a view by
// its engine reference: an event may be held back, and delivered after what it names has gone.

class HealthModifiedEventData : public IEventData {
 public:
  std::int32_t PreviousHealth = 0;
  std::int32_t Health = 0;
};

struct SkillTypeAndXpDifference {
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int64_t DifferenceInXp = 0;
};

class AddXpEventData : public IEventData {
 public:
  std::vector<SkillTypeAndXpDifference> SkillDifferences;
  std::int64_t TotalDifferenceInXp = 0;
};

class GeneralSkillLevelUpEventData : public IEventData {
 public:
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int32_t Level = 0;
};

class ChatMessageEventData : public IEventData {
 public:
  std::string Message;
};

class UseItemCoolDownActiveEventData : public IEventData {
 public:
  bool Active = false;
  float CooldownTime = 0;  // seconds
};

class OpenedBagItemEventData : public IEventData {
 public:
  std::shared_ptr<InventorySlot> OpenedItem;
  std::vector<std::shared_ptr<InventorySlot>> Contents;
};

class UsedMountHornItemEventData : public IEventData {
 public:
  std::int32_t UsedItemId = 0;
  std::shared_ptr<InventorySlot> Reward;
};

class UpdateEldrithPointsEventData : public IEventData {
 public:
  std::int64_t AddedEp = 0;
};

class MarketplaceItemPurchaseEventData : public IEventData {
 public:
  std::shared_ptr<varnhold::MarketplaceItem> MarketplaceItem;
};

class EnhanceResultEventData : public IEventData {
 public:
  bool Success = false;
  std::shared_ptr<InventorySlot> StartItem;
  std::shared_ptr<InventorySlot> ResultItem;
};

class CombineGemEventData : public IEventData {
 public:
  std::shared_ptr<varnhold::InventorySlot> InventorySlot;
};

class ZoneEnteredEventData : public IEventData {
 public:
  std::string ZoneName;
  std::string ZoneDisplayName;
  bool ShouldAnnounce = false;
  bool HasLevelRange = false;
  std::int32_t MinLevel = 0;
  std::int32_t MaxLevel = 0;
};

class ItemsCollectedEventData : public IEventData {
 public:
  std::vector<std::shared_ptr<InventorySlot>> items;
};

class ScreenShownEventData : public IEventData {
 public:
  engine::Ref<ScreenView> Screen;
  bool NamesGone() const override { return Screen.RawPointer() && !Screen; }
};

class PlayerTaskQuestAcceptedData : public IEventData {
 public:
  varnhold::PlayerTaskQuest PlayerTaskQuest;
};

class MapChangedEventData : public IEventData {
 public:
  std::int32_t MapId = 0;
  std::int32_t ConfigId = 0;
  bool ShowQuestEntities = false;
};

class NpcTaskQuestInventoryRefreshedEventData : public IEventData {
 public:
  std::vector<TaskQuestDefinition> NormalTaskQuests;
  std::vector<TaskQuestDefinition> DailyTaskQuests;
  Guid NpcGuid;
};

class PartyInviteReceivedEventData : public IEventData {
 public:
  Guid InviterGuid;
  DateTime ExpiresAt;
};

// The state a persistent highlight is set to; the highlight view's own state uses the same numbers.
enum class PersistentHighlightState : std::int32_t { Hide = 0, Show = 1 };

class PersistentHighlightEventData : public IEventData {
 public:
  PersistentHighlightState HighlightState = PersistentHighlightState::Hide;
};

class CooldownEventData : public IEventData {
 public:
  float CooldownSeconds = 0;
};

// The player manager's own spawn and destroy notifications, not carried by the buses.
class RemotePlayerSpawnedEventData : public IEventData {
 public:
  Guid PlayerGuid;
};

class RemotePlayerDestroyedEventData : public IEventData {
 public:
  Guid PlayerGuid;
};

class ConnectedEventData : public IGlobalEventData {
 public:
  std::shared_ptr<varnhold::ServerUserAuthenticatedPacket> ServerUserAuthenticatedPacket;
};

class DisconnectEventData : public IGlobalEventData {
 public:
  // The transport's disconnect reason number.
  explicit DisconnectEventData(std::int32_t disconnectReason) : DisconnectReason(disconnectReason) {}

  std::int32_t DisconnectReason;
};

}  // namespace varnhold
