#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varnhold {

class EnemyNpc;
class INpcDialogPopup;
class Item;
class Npc;
class PlayerEntity;
class QuestNpc;
class StaticObject;

// What the quest graphs read of the rest of the client: the definition tables (authored entries name
// definitions by server id), the local player, the quest NPCs, plural names and the NPC talk popup. By
// default each asks the running client's managers; any of them may answer none.
struct QuestGraphServices {
  std::function<std::shared_ptr<varnhold::Item>(std::int32_t)> Item;
  std::function<std::shared_ptr<varnhold::StaticObject>(std::int32_t)> StaticObject;
  std::function<std::shared_ptr<varnhold::EnemyNpc>(std::int32_t)> EnemyNpc;
  std::function<std::shared_ptr<varnhold::Npc>(std::int32_t)> Npc;
  std::function<std::shared_ptr<varnhold::QuestNpc>(const std::string&)> QuestNpcFromQuestId;
  std::function<std::string(const std::string&)> Pluralize;
  std::function<PlayerEntity*()> LocalPlayerEntity;
  std::function<INpcDialogPopup*()> DialogPopup;

  // Every member asks the client's managers (the item, NPC, static-object and language managers, the
  // player manager, the registered talk popup) at the time of the call.
  static QuestGraphServices FromManagers();
};

}  // namespace varnhold
