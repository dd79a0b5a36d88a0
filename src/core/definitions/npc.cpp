/*
 * Gives NPC and quest records their behaviour: icon lookup, quest comparison and hashing, NPC
 * ordering, the interaction test and the resolving of a quest giver's controller. Sprites and the
 * player's zone state come through `DefinitionHooks` and quest graphs through the registered
 * source, so answers depend on what these provide at the time of the call. The constructors of the
 * concrete kinds fill in the supported item types of the shared NPC data.
 */
#include "core/definitions/npc.h"

#include <functional>
#include <typeinfo>

#include "core/definitions/definition_hooks.h"
#include "core/definitions/text_of.h"
#include "shared/util/logger.h"

namespace varnhold {

std::shared_ptr<engine::Sprite> SpriteReference::Icon() const {
  return DefinitionHooks::Instance().FindSprite(Atlas, Name);
}

std::shared_ptr<engine::Sprite> IconDefinition::Icon() const {
  return DefinitionHooks::Instance().FindSprite(SpriteAtlas, IconName);
}

// Graphs with equal ids hash alike, in line with `Equals`. `std::hash` differs between library
// implementations, so the number must not be stored or sent.
std::int32_t IQuestNodeGraph::GetHashCode() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<std::string>{}(Id())));
}

// Two missing graphs count as equal, one missing graph does not. `DoNotTrack` takes no part here
// or in the hash.
bool QuestInstance::Equals(const QuestInstance& other) const {
  bool graphs = (!QuestNodeGraph && !other.QuestNodeGraph) ||
                (QuestNodeGraph && other.QuestNodeGraph && QuestNodeGraph->Equals(*other.QuestNodeGraph));
  return graphs && QuestType == other.QuestType;
}

bool QuestInstance::EqualsObject(const QuestInstance* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (typeid(*other) != typeid(*this)) return false;
  return Equals(*other);
}

std::int32_t QuestInstance::GetHashCode() const {
  const auto type = static_cast<std::int32_t>(QuestType);
  if (!QuestNodeGraph) return type;
  // Multiplied as unsigned because signed overflow is undefined. A graph hash of 2 with type 1
  // gives 794 ^ 1 = 795.
  const auto h = static_cast<std::uint32_t>(QuestNodeGraph->GetHashCode()) * 397u;
  return static_cast<std::int32_t>(h ^ static_cast<std::uint32_t>(type));
}

// Orders by the numeric value of the type, then by name, case-sensitively. Any NPC sorts after
// none.
int Npc::CompareTo(const Npc* other) const {
  if (!other) return 1;
  auto a = static_cast<std::int32_t>(_npcData.Type);
  auto b = static_cast<std::int32_t>(other->_npcData.Type);
  if (a != b) return a < b ? -1 : 1;
  int c = TextOf(_npcData.Name).compare(TextOf(other->_npcData.Name));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void Npc::Template() const { throw TemplateNotLoadableError(TemplatePath); }

BackgroundNpc::BackgroundNpc() { NpcData().SupportedItemTypes = BackgroundNpcData::SupportedTypes(); }
EnemyNpc::EnemyNpc() { NpcData().SupportedItemTypes = EnemyNpcData::SupportedTypes(); }
BankNpc::BankNpc() { NpcData().SupportedItemTypes = BankNpcData::SupportedTypes(); }
GemArtisanNpc::GemArtisanNpc() { NpcData().SupportedItemTypes = GemArtisanNpcData::SupportedTypes(); }
MarketplaceNpc::MarketplaceNpc() { NpcData().SupportedItemTypes = MarketplaceNpcData::SupportedTypes(); }
MerchantNpc::MerchantNpc() { NpcData().SupportedItemTypes = MerchantNpcData::SupportedTypes(); }
QuestNpc::QuestNpc() { NpcData().SupportedItemTypes = QuestNpcData::SupportedTypes(); }
RecipeNpc::RecipeNpc() { NpcData().SupportedItemTypes = RecipeNpcData::SupportedTypes(); }
TaskQuestNpc::TaskQuestNpc() { NpcData().SupportedItemTypes = TaskQuestNpcData::SupportedTypes(); }

bool InteractableNpc::CanInteractWith() const {
  if (InteractableNpcData.InteractableByInvaders) return true;
  const auto& hooks = DefinitionHooks::Instance();
  // The hook is tested before the call, so an unset one simply yields no state and the answer is
  // false.
  auto state = hooks.LocalPlayerPvpZoneType ? hooks.LocalPlayerPvpZoneType() : std::nullopt;
  if (!state) return false;
  return *state != PlayerPvpZoneType::Invader;
}

void QuestNpc::Initialize() {
  const std::string controllerId = TextOf(QuestNpcData.QuestControllerId);
  IQuestControllerSource* source = IQuestControllerSource::Registered();
  QuestController = source ? source->GetQuestControllerGraph(controllerId) : nullptr;
  if (!QuestController) {
    // A controller id that names nothing loaded is a data error: the NPC offers no quests.
    PossibleQuestIds.clear();
    Logger::Instance().LogWarn("Quest controller not found: " + controllerId +
                               ". NPC id: " + std::to_string(ServerId()));
    return;
  }
  const auto quests = QuestController->GetPossibleQuests();
  // Unlike a missing controller, one without quests leaves `PossibleQuestIds` as it was.
  if (quests.empty()) {
    Logger::Instance().LogError("_questIdToInstance is empty. NPC id: " + std::to_string(ServerId()), true,
                                false);
    return;
  }
  PossibleQuestIds.clear();
  for (const auto& quest : quests) {
    // Quests without a graph have no id to offer, so the list can be shorter than the
    // controller's.
    if (quest && quest->QuestNodeGraph) PossibleQuestIds.push_back(quest->QuestNodeGraph->Id());
  }
}

}  // namespace varnhold
