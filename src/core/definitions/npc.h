#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/quest_controller_source.h"
#include "core/definitions/server_object.h"
#include "core/definitions/sprite_reference.h"
#include "shared/npcs/npc_data.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

// Definitions with a step that the NPC manager runs while it indexes a newly loaded group.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

// What an NPC definition needs of a quest's node graph (owned by the quests subsystem).
class IQuestNodeGraph {
 public:
  virtual ~IQuestNodeGraph() = default;
  virtual const std::string& Id() const = 0;
  virtual bool Equals(const IQuestNodeGraph& other) const { return Id() == other.Id(); }
  virtual std::int32_t GetHashCode() const;
};

// A graph known only by its id, as stored with a quest instance.
class QuestNodeGraphReference : public IQuestNodeGraph {
 public:
  explicit QuestNodeGraphReference(std::string id) : _id(std::move(id)) {}
  const std::string& Id() const override { return _id; }

 private:
  std::string _id;
};

// One quest that a quest giver can offer.
class QuestInstance {
 public:
  virtual ~QuestInstance() = default;
  std::shared_ptr<IQuestNodeGraph> QuestNodeGraph;
  varnhold::QuestType QuestType = varnhold::QuestType::Quest;
  bool DoNotTrack = false;

  bool Equals(const QuestInstance& other) const;
  // Any object: false for none and for another concrete type.
  bool EqualsObject(const QuestInstance* other) const;
  std::int32_t GetHashCode() const;
  friend bool operator==(const QuestInstance& a, const QuestInstance& b) { return a.Equals(b); }
};

class Npc : public ServerObject, public INpc, public ITemplate {
 public:
  Npc() = default;

  SpriteReference Icon;
  // Address of the NPC's minimap marker element.
  std::string MapIcon;
  std::string TemplatePath;
  std::int32_t PoolAmount = 5;
  bool HasTemplateParts = false;
  bool AllowWorldObjectActionsGeneration = true;
  std::string VirtualCameraId;
  std::string Description;
  std::string Notes;
  std::vector<std::string> TemplatePartPaths;
  std::vector<std::string> OverrideTemplatePartPaths;

  const varnhold::ServerObjectData& ServerData() const override { return ServerObject::ServerData(); }
  varnhold::ServerObjectData& ServerData() { return ServerObject::ServerData(); }
  virtual int CompareTo(const Npc* other) const;
  const varnhold::NpcData& NpcData() const override { return _npcData; }
  varnhold::NpcData& NpcData() { return _npcData; }
  virtual void SetNpcData(const varnhold::NpcData& data) { _npcData = data; }
  [[noreturn]] virtual void Template() const;

 private:
  varnhold::NpcData _npcData;
};

class BackgroundNpc : public Npc {
 public:
  BackgroundNpc();
  varnhold::BackgroundNpcData BackgroundNpcData;
};

class EnemyNpc : public Npc {
 public:
  EnemyNpc();
  varnhold::EnemyNpcData EnemyNpcData;
};

class InteractableNpc : public Npc {
 public:
  varnhold::InteractableNpcData InteractableNpcData;

  // Invaders may use the NPC only when its record allows them; without a local player: false.
  bool CanInteractWith() const;

 protected:
  InteractableNpc() = default;
};

class BankNpc : public InteractableNpc {
 public:
  BankNpc();
  varnhold::BankNpcData BankNpcData;
};

class GemArtisanNpc : public InteractableNpc {
 public:
  GemArtisanNpc();
  varnhold::GemArtisanNpcData GemArtisanNpcData;
};

class MarketplaceNpc : public InteractableNpc {
 public:
  MarketplaceNpc();
  varnhold::MarketplaceNpcData MarketplaceNpcData;
};

class MerchantNpc : public InteractableNpc {
 public:
  MerchantNpc();
  varnhold::MerchantNpcData MerchantNpcData;
};

class QuestNpc : public InteractableNpc, public IInitializable {
 public:
  QuestNpc();
  std::string QuestControllerAssetPath;
  varnhold::QuestNpcData QuestNpcData;
  std::vector<std::string> PossibleQuestIds;
  // The quest-controller graph of QuestControllerId, taken by Initialize; none when no graph of that id
  // is loaded.
  std::shared_ptr<IQuestController> QuestController;

  void Initialize() override;
};

class RecipeNpc : public InteractableNpc {
 public:
  RecipeNpc();
  varnhold::RecipeNpcData RecipeNpcData;
};

class TaskQuestNpc : public InteractableNpc {
 public:
  TaskQuestNpc();
  varnhold::TaskQuestNpcData TaskQuestNpcData;
};

}  // namespace varnhold
