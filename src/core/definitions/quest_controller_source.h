#pragma once

#include <memory>
#include <string>
#include <vector>

namespace varnhold {

class QuestInstance;

// What an NPC definition needs of the quest-controller graph it names (the graphs belong to the quests
// subsystem, which implements this).
class IQuestController {
 public:
  virtual ~IQuestController() = default;
  virtual const std::string& Identifier() const = 0;
  // Every quest the graph can give, in graph order (twice for a quest two of its ends give); a quest the
  // client lacks is logged and left out.
  virtual std::vector<std::shared_ptr<QuestInstance>> GetPossibleQuests() const = 0;
};

// The loaded quest-controller graphs by id. The quest-controller loader registers itself under this
// interface while it lives.
class IQuestControllerSource {
 public:
  virtual ~IQuestControllerSource() = default;
  // The registered source, or none.
  static IQuestControllerSource* Registered();
  // None for an id that names no loaded graph.
  virtual std::shared_ptr<IQuestController> GetQuestControllerGraph(
      const std::string& controllerId) const = 0;
};

}  // namespace varnhold
