#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "engine/scene_object.h"
#include "shared/packets/server_packet.h"
#include "social/chat/chat_manager.h"

namespace varnhold {

class IEventData;
class IInventorySlot;
class IPacketInstanceObserver;
class InventorySlot;
class TrainingSkillButtonView;

// The System channel as the player's own event log: loot, item use, equipment, health, experience, level
// and points events each write one short line, and the player's filter chooses which classes show.
class SystemChannelManager : public SceneSingleton<SystemChannelManager> {
 public:
  static constexpr const char* FilterPrefNameCount = "SystemChannelFilter_Count";

  // A copy; none until the local player first spawned.
  std::optional<std::vector<ChatMessageContentType>> Filter() const { return _filter; }
  void ToggleFilter(ChatMessageContentType contentType);
  static std::string GetFilterPrefNameItem(int i);
  void SaveFilterData() const;
  static void DeleteFilterData();
  static std::vector<ChatMessageContentType> LoadFilterData();
  // The feed's single exit, into the chat store's System channel.
  static void AddSystemMessage(const std::string& message, ChatMessageContentType contentType);

  // The line texts, for the handlers and their tests.
  static std::string AmountAndName(const IInventorySlot& stack);
  // Stacks of one item merged (in first-seen order), joined with ", ".
  static std::string MergedStackList(const std::vector<std::shared_ptr<InventorySlot>>& stacks);
  static std::string SingleNumber(std::int64_t value);

  void OnAddBagItems(const std::shared_ptr<ServerPacket>& packet);
  void OnAddBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnUsedBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnChangeEquipment(const std::shared_ptr<ServerPacket>& packet);
  void OnHealth(const std::shared_ptr<ServerPacket>& packet);
  void OnPointsUpdate(const std::shared_ptr<IEventData>& data);
  void OnGeneralSkillLevelUp(const std::shared_ptr<IEventData>& data);
  void OnCombatLevelUp(const std::shared_ptr<IEventData>& data);
  void OnAddXp(const std::shared_ptr<IEventData>& data);

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void Unsubscribe();

  std::shared_ptr<IPacketInstanceObserver> _clientPacketInstanceObserver;
  IPacketInstanceObserver* _genericPacketInstanceObserver = nullptr;
  std::weak_ptr<EntityEventObserver> _eventObserver;
  std::optional<std::vector<ChatMessageContentType>> _filter;
  LocalPlayerSubscription _spawn;
};

// The filter bar of the System channel: one on/off button per class.
class SystemChannelFilterView : public engine::Component {
 public:
  struct ChatMessageContentTypeToButtonView {
    ChatMessageContentType ContentType = ChatMessageContentType::System;
    TrainingSkillButtonView* ButtonView = nullptr;
  };
  std::vector<ChatMessageContentTypeToButtonView> ChatMessageContentTypeToButtonViews;

  void ToggleFilter(ChatMessageContentType contentType);
  void Refresh();
  // The pairs the bar uses: a class listed twice keeps its first button (logged).
  const std::vector<ChatMessageContentTypeToButtonView>& Buttons() const { return _buttonViews; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnFilterUpdated(const std::shared_ptr<IEventData>& data);

  std::vector<ChatMessageContentTypeToButtonView> _buttonViews;
  std::weak_ptr<EntityEventObserver> _eventObserver;
  LocalPlayerSubscription _spawn;
};

}  // namespace varnhold
