#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/services/inetwork_entity.h"
#include "entities/network/controller.h"
#include "hud/hud_controllers.h"
#include "quests/graph/quest_tip.h"
#include "shared/quests/player_quest.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

class IEventData;
class IPacketInstanceObserver;
class PlayerEntity;
class PlayerPvpController;
class QuestNpc;
class ServerPacket;


// A giver's controller that continues its talk with the quest record the server answered with.
class INpcQuestTalk {
 public:
  virtual ~INpcQuestTalk() = default;
  virtual void ContinueTalkNpcQuest(const std::shared_ptr<PlayerQuest>& playerQuest) = 0;
};

// The local player's quest records, kept in step with the server: one record per quest id, replaced by
// every record the server sends. Reports progress, quest events and the guide controllers to run; runs
// the reactions to a quest starting or completing; works out every giver's icon state; keeps per-quest
// read marks in the stored settings.
class PlayerQuestController : public Controller, public IPlayerQuestController {
 public:
  using QuestList = std::vector<std::shared_ptr<PlayerQuest>>;

  static constexpr const char* IntroQuestId = "IntroShipScene_Deckhand_Intro";
  static constexpr const char* EquipHammerQuestId = "Tutorial_Zeva_EquipHammer";
  static constexpr const char* TutorialCompleteQuestId = "Tutorial_Complete";
  static constexpr const char* TutorialBeginEvent = "tutorial_begin";
  static constexpr const char* TutorialCompleteEvent = "tutorial_complete";
  static constexpr const char* CompletedSound = "sfx_quest_completed";

  // Empty entries are dropped; once the quests have loaded, so are records of quests the client lacks.
  // Save nodes are stepped over and the next quest of a finished chain is added.
  explicit PlayerQuestController(QuestList quests);

  // The records in the order they were added.
  const QuestList& Quests() const { return _quests; }
  bool IsNewPlayer() const { return _quests.empty(); }
  // The record of that quest, or none.
  std::shared_ptr<PlayerQuest> GetProgressForQuest(const std::string& questId) const;
  void AddQuestClientOnly(const std::string& questId, bool complete, const Guid& currentProgress, bool track);
  bool IsTutorialComplete() const override;

  void Activate() override;
  void Deactivate() override;

  // Every record from the server comes through here.
  void UpdateQuest(const std::shared_ptr<PlayerQuest>& playerQuest, bool tryTrackQuest, bool updateQuestStates);
  void UpdateQuests(const QuestList& playerQuests, const std::optional<std::string>& questToTrack);
  bool TryAddQuest(const std::shared_ptr<PlayerQuest>& playerQuest);
  // The completion reactions for a complete record; false for one that is not complete.
  bool TryCompleteQuest(const PlayerQuest& playerQuest);

  // Asks the server to move the quest on from its current node once the node has answered.
  static void ProgressQuest(const PlayerQuest& playerQuest);
  static void HandleServerProgressOnLoad(const QuestList& playerQuests);
  void HandleServerProgressOnLoad();
  void TryStartGuideQuests();

  // Givers' states.
  void UpdateQuestStates();
  PlayerQuestState GetQuestNpcState(const QuestNpc& questNpc) const;
  PlayerQuestState TraverseForQuestNpcState(const QuestNpc& questNpc) const;
  PlayerQuestState TraverseForQuestState(const std::string& questId, bool isDailyNpc) const;
  // How many givers UpdateQuestStates worked out in its last pass.
  std::size_t LastStatePassGivers() const { return _lastStatePassGivers; }

  // Read marks.
  void RemoveNotification(const PlayerQuest& playerQuest);
  bool HasUnreadNotification() const override;
  bool HasUnreadNotification(const PlayerQuest& playerQuest) const;
  bool HasUnreadNotification(QuestType questType) const;
  // The stored-settings key of the quest's read mark for the local player.
  std::string NotificationKey(const std::string& questId) const;

  // Queries.
  QuestList GetTrackableQuests() const;
  // One complete record per completed chain.
  QuestList GetCompletedQuests();
  // The server ids of the completed chains, in the same order.
  std::vector<std::int32_t> GetCompletedQuests() const override;
  std::optional<std::vector<HighlightsData>> GetQuestNextTargets(const std::string& questId) const;

 private:
  QuestList CompletedChainRecords() const;
  void StoreRecord(const std::shared_ptr<PlayerQuest>& playerQuest);
  void RunCompletionEffects(const std::string& questId);
  bool IsInvader() const;
  PlayerEntity* LocalPlayerEntity() const;
  void SendQuestsModified();
  // The zone and inspect reports: the first record whose next node waits for the event.
  void ReportWaitingEvent(QuestEvent event, const std::optional<std::string>& zoneName);

  void OnStartQuests(const std::shared_ptr<ServerPacket>& packet);
  void OnProgressQuest(const std::shared_ptr<ServerPacket>& packet);
  void OnClearQuests(const std::shared_ptr<ServerPacket>& packet);
  void OnTalkNpcQuest(const std::shared_ptr<ServerPacket>& packet);
  void OnContinueQuestChain(const std::shared_ptr<ServerPacket>& packet);
  void OnStatesChanged(const std::shared_ptr<IEventData>& data);
  void OnCombatLevelUp(const std::shared_ptr<IEventData>& data);
  void OnZoneEntered(const std::shared_ptr<IEventData>& data);
  void OnEnemyInspected(const std::shared_ptr<IEventData>& data);
  void SubscribeEvents(EntityEventObserver& observer, bool subscribe);

  QuestList _quests;
  std::unordered_map<std::string, std::shared_ptr<PlayerQuest>> _byQuestId;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::weak_ptr<EntityEventObserver> _eventObserver;
  std::unique_ptr<std::unordered_map<std::int32_t, PlayerQuestState>> _questStateCache;
  // A sibling: the same entity owns both.
  PlayerPvpController* _pvpController = nullptr;
  std::size_t _lastStatePassGivers = 0;
};

}  // namespace varnhold
