#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/services/entity_handle.h"
#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "engine/object.h"
#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_controller.h"
#include "quests/player_quest_controller.h"
#include "shared/util/guid.h"

namespace engine {
class MarkerFrameworkElement;
class MinimapIconElement;
}  // namespace engine

namespace varnhold {

class IEventData;
class QuestNpc;
struct PlayerQuest;

// The controller of a quest giver's body: keeps the giver's over-head icon in step with the local
// player's quests, and runs the talk: the quest the giver offers is entered at the player's node, dialog
// pages are stepped here, and every other step goes to the server, whose answer comes back through the
// player's quest controller.
class NpcQuestController : public NpcController, public IWorldObjectOperations, public INpcQuestTalk {
 public:
  // The record of the quest last talked about, or null.
  std::shared_ptr<varnhold::PlayerQuest> PlayerQuest;
  // The local player's, read only while _questPlayer, its owner, is there.
  varnhold::PlayerQuestController* PlayerQuestController = nullptr;
  // The definition when it is a quest giver's.
  std::shared_ptr<varnhold::QuestNpc> QuestNpc;
  // The icon the giver's minimap marker shows.
  engine::Ref<engine::MinimapIconElement> Default;

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;

  // The action row's "TalkNpc": walks the local player over, then talks.
  void TalkNpc();
  // One step of the talk with the NPC of that server id; false when the quest it offers is unknown here.
  bool SendTalkNpc(const Guid& serverGuid, bool fromServer);
  // The server's answer for this NPC (or a local step): the talk goes on from the record's node.
  void ContinueTalkNpcQuest(const std::shared_ptr<varnhold::PlayerQuest>& playerQuest) override;
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  void UpdateQuestIcons();
  void InitializeQuestIcons(INetworkEntity& localPlayer);
  void OnQuestsModified(const std::shared_ptr<IEventData>& data);
  void OnDialogClosed(const std::shared_ptr<IEventData>& data);

  bool IsTalking() const { return _isTalking; }

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  // The talk has begun: faces turned, icon hidden, waiting for the page to close.
  void OpenTalk();
  void SetQuestViewShown(bool shown);

  engine::MarkerFrameworkElement* _mapMarker = nullptr;
  LocalPlayerSubscription _localPlayer;
  std::weak_ptr<EntityEventObserver> _localObserver;
  EntityHandle _questPlayer;
  std::weak_ptr<EntityEventObserver> _npcObserver;
  bool _isTalking = false;
  // The node this giver's last talk message asked the server to move to.
  std::optional<Guid> _askedProgressTo;
};

}  // namespace varnhold
