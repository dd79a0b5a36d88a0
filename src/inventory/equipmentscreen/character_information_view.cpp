/*
 * Turns a player entity's controllers into the text rows of the character sheet. Set is the entry
 * point: it fills the identity rows, then the skill lists, then the stat groups, and skips a part
 * that has no widget. The static helpers split the work in two steps: the filters turn raw tables
 * into complete ones with zeros in the gaps, and the SetView overloads turn those into rows. Build
 * lays the widgets out from top to bottom and its arguments decide which parts exist. Faction
 * names and point balances come through the shared CharacterSheetSources instance, so it has to be
 * filled before Set runs.
 */
#include "inventory/equipmentscreen/character_information_view.h"

#include <algorithm>
#include <memory>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/item.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/skills_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/characters/character_data.h"
#include "shared/combat/experience.h"
#include "shared/guilds/guild.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Goes unchanged into a rich text color tag, so it has to be a color name such tags accept.
constexpr const char* kSheetDamagedColor = "orange";

// A category without a case of its own takes its heading from its attribute description.
std::string SkillHeading(SkillCategoryType category) {
  switch (category) {
    case SkillCategoryType::General: return "General Skills";
    case SkillCategoryType::Combat: return "Combat Skills";
    case SkillCategoryType::Weapon: return "Weapon Skills";
    case SkillCategoryType::Gathering: return "Gathering Skills";
    case SkillCategoryType::Crafting: return "Crafting Skills";
    default: return Attributes::GetDescription(category);
  }
}

std::string StatHeading(StatCategoryTypes category) {
  switch (category) {
    case StatCategoryTypes::General: return "General Stats";
    case StatCategoryTypes::Melee: return "Melee Stats";
    case StatCategoryTypes::Ranged: return "Ranged Stats";
    case StatCategoryTypes::Magic: return "Magic Stats";
    case StatCategoryTypes::Elements: return "Elemental Stats";
  }
  // Reached by a value outside the cases. With no default label in the switch, a compiler that
  // warns about unhandled enumerators can point out a new category.
  return Attributes::GetDescription(category);
}

// Keeps the order of first appearance: adding A, B, A leaves A, B.
void SheetAddUnique(std::vector<StatType>& list, StatType stat) {
  if (std::find(list.begin(), list.end(), stat) == list.end()) list.push_back(stat);
}

}  // namespace

// The one instance is created on the first call and lives until the program ends. Its functions
// start out empty, which is why SetIdentity tests each before calling it.
CharacterSheetSources& CharacterSheetSources::Instance() {
  static CharacterSheetSources sources;
  return sources;
}

// A null player is still recorded and counted, but the method then returns, so the widgets keep
// the rows of the player before.
void CharacterInformationView::Set(PlayerEntity* playerEntity) {
  _playerEntity = playerEntity;
  ++_timesSet;
  if (!playerEntity) return;
  PlayerEntity& entity = *playerEntity;
  if (PlayerInformation) SetIdentity(entity);

  // An entity without this controller counts as one with an empty table, so its skills still
  // appear, at 0 experience. The empty table is a named local because the reference below may
  // point to it for the rest of the method.
  const auto* skills = entity.GetController<SkillsController>();
  const SkillExperience noSkills;
  const SkillExperience& experience = skills ? skills->Skills : noSkills;
  const std::pair<panel::NameValueProgressListView*, SkillCategoryType> lists[] = {
      {GeneralSkillLevels.get(), SkillCategoryType::General},
      {CombatSkillLevels.get(), SkillCategoryType::Combat},
      {WeaponSkillLevels.get(), SkillCategoryType::Weapon},
      {GatheringSkillLevels.get(), SkillCategoryType::Gathering},
      {CraftingSkillLevels.get(), SkillCategoryType::Crafting},
  };
  for (const auto& [view, category] : lists)
    if (view) SetView(FilterAndAddMissingItems(experience, category), category, *view);

  // A panel without stat lists skips the look through the worn pieces. For an empty vector any_of
  // gives false, so a panel built with statLists 0 stops here.
  const bool anyStatList =
      std::any_of(CombatStats.begin(), CombatStats.end(), [](const auto& view) { return bool(view); });
  if (!anyStatList) return;
  std::map<StatType, std::string> colors;
  // Colors belong to stats, not to items: when a damaged and an intact piece feed the same stat,
  // its whole row turns orange. A second damaged piece just writes the same entry again.
  if (auto* equipment = entity.GetController<EquipmentInventoryController>()) {
    for (const auto& slot : equipment->LinkedBagItems()) {
      if (!slot || !(slot->IsDamaged() || slot->IsBroken())) continue;
      for (StatType stat : GetStatTypes(*slot)) colors[stat] = kSheetDamagedColor;
    }
  }
  auto* stats = entity.GetController<StatsController>();
  const StatTable noStats;
  SetView(FilterAndAddMissingItems(stats ? stats->Stats() : noStats, Stats::VisibleOrderedStats()), CombatStats,
          colors);
}

// Needs PlayerInformation to be set, which Set checks before calling; the last line uses it
// without another test.
void CharacterInformationView::SetIdentity(PlayerEntity& entity) {
  std::vector<NameValueRow> rows;
  const auto* names = entity.GetController<NameController>();
  const std::string name = names && names->Name() ? *names->Name() : "";
  // Names are escaped because the value labels read rich text, where markup inside a name would
  // otherwise take effect.
  rows.emplace_back("Player Name:", engine::EscapeRichText(name));
  auto* stats = entity.GetController<StatsController>();
  std::int32_t combatLevel = 0;
  if (stats) {
    const StatTable& table = stats->Stats();
    // A missing controller and a missing table entry both leave the level at 0.
    if (auto found = table.find(StatType::CombatLevel); found != table.end()) combatLevel = found->second;
  }
  rows.emplace_back("Combat Level:", std::to_string(combatLevel));
  CharacterSheetSources& sources = CharacterSheetSources::Instance();
  // Every row of the table shows, a player without a balance or a skull included.
  const std::optional<std::int64_t> points =
      sources.EldrithPoints ? sources.EldrithPoints(entity) : std::nullopt;
  // An unset source and a player without a balance both end up as 0 here.
  rows.emplace_back("Eldrith Points:", FormatNumber(points.value_or(0), "N0"));
  const auto data = entity.CharacterData();
  if (data && sources.FactionName) {
    // Both faction rows depend on the character data and the name source. The second appears just
    // when the factions differ: home 2 and current 2 give one row, home 2 and current 3 give two.
    rows.emplace_back("Home Faction:", engine::EscapeRichText(sources.FactionName(data->FactionId)));
    const std::optional<std::int32_t> current = sources.CurrentFactionId ? sources.CurrentFactionId() : std::nullopt;
    if (current && *current != data->FactionId)
      rows.emplace_back("Current Faction:", engine::EscapeRichText(sources.FactionName(*current)));
  }
  // Stays "None" unless the guild and its data are both there. Prefix "ABC" and name "Wolves" give
  // "[ABC] Wolves"; a missing prefix leaves the brackets empty.
  std::string guildText = "None";
  if (const auto* source = entity.FindController<const IPlayerGuildSource>()) {
    if (auto guild = source->Guild(); guild && guild->GuildData) {
      guildText = "[" + engine::EscapeRichText(guild->GuildData->Prefix.value_or("")) + "] " +
                  engine::EscapeRichText(guild->GuildData->Name.value_or(""));
    }
  }
  rows.emplace_back("Guild:", guildText);
  const auto* pvp = entity.GetController<PlayerPvpController>();
  const auto skull = pvp ? pvp->CurrentPvpSkullDefinition() : nullptr;
  // Without a skull the row remains, with an empty value.
  rows.emplace_back("Skull Level:", skull ? engine::EscapeRichText(skull->Name) : std::string());
  PlayerInformation->Set(rows);
}

// Walks the enum instead of the player's table, so a skill the player has no entry for is listed
// too, and an entry of another category is left out.
std::vector<std::pair<SkillType, std::int64_t>> CharacterInformationView::FilterAndAddMissingItems(
    const std::unordered_map<SkillType, std::int64_t>& skills, SkillCategoryType category) {
  std::vector<std::pair<SkillType, std::int64_t>> out;
  for (const auto& member : EnumTraits<SkillType>::Members()) {
    if (Attributes::GetSkillCategory(member.Value) != category) continue;
    const auto found = skills.find(member.Value);
    out.emplace_back(member.Value, found == skills.end() ? 0 : found->second);
  }
  // The sort is stable, so skills with equal order numbers keep their enum order: A=2, B=1, C=1
  // becomes B, C, A.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return Attributes::GetSkillCategoryOrder(a.first) < Attributes::GetSkillCategoryOrder(b.first);
  });
  return out;
}

std::map<StatType, std::int32_t> CharacterInformationView::FilterAndAddMissingItems(
    const std::unordered_map<StatType, std::int32_t>& stats, const std::vector<StatType>& filteredStats) {
  // The map sorts by enum value and drops the order of the filter; SetView restores the display
  // order when it builds the rows.
  std::map<StatType, std::int32_t> out;
  for (StatType stat : filteredStats) {
    const auto found = stats.find(stat);
    out[stat] = found == stats.end() ? 0 : found->second;
  }
  return out;
}

void CharacterInformationView::SetView(const std::vector<std::pair<SkillType, std::int64_t>>& skills,
                                       SkillCategoryType category, panel::NameValueProgressListView& view) {
  std::vector<NameValueProgress> rows;
  for (const auto& [skill, xp] : skills) {
    const IExperienceStrategy& curve = ExperienceStrategyFactory::GetStrategy(skill);
    NameValueProgress row;
    // The tag needs a name label of the rich text kind, as SheetSkills creates it.
    row.Name = "<color=yellow>" + Attributes::GetDescription(skill) + "</color>";
    row.Value = "Level: " + FormatNumber(static_cast<std::int64_t>(curve.ToLevel(xp)), "N0");
    row.CurrentXp = xp;
    row.NextLevelXp = curve.NextLevelXp(xp);
    // The row carries the address of the curve, not a copy, so the strategy has to outlive the
    // row.
    row.XpStrategy = &curve;
    rows.push_back(std::move(row));
  }
  view.Set(rows, SkillHeading(category));
}

// Zero and negative values get no sign prefix, digit grouping or modifier symbol: 0 gives "0" and
// -1250 gives "-1250".
std::string CharacterInformationView::StatText(StatType stat, std::int32_t value) {
  if (value > 0) return "+ " + FormatNumber(static_cast<std::int64_t>(value), "N0") + Attributes::GetModifierSymbol(stat);
  return std::to_string(value);
}

void CharacterInformationView::SetView(const std::map<StatType, std::int32_t>& stats,
                                       const std::vector<engine::Ref<panel::NameValueListView>>& views,
                                       const std::map<StatType, std::string>& statColors) {
  // Groups by category value; within a group the display order of the visible list.
  std::map<StatCategoryTypes, std::vector<NameValueRow>> groups;
  // Walking the visible list gives the rows their order. A stat outside that list is not shown,
  // even if the map holds it.
  for (StatType stat : Stats::VisibleOrderedStats()) {
    const auto value = stats.find(stat);
    if (value == stats.end()) continue;
    std::string text = StatText(stat, value->second);
    if (const auto color = statColors.find(stat); color != statColors.end())
      text = "<color=" + color->second + ">" + text + "</color>";
    // The group comes into being with its first row, so a category without rows has no group and
    // the next one moves up to its list.
    groups[Attributes::GetStatCategory(stat)].emplace_back(Attributes::GetDescription(stat), std::move(text));
  }
  auto group = groups.begin();
  for (const auto& view : views) {
    // An empty reference still uses up a group, so later lists keep their category. With groups
    // General, Melee, Ranged and the second view unset, the third view shows Ranged and Melee is
    // left out.
    if (!view) {
      if (group != groups.end()) ++group;
      continue;
    }
    // More lists than groups: the spare ones are hidden, so rows from an earlier call do not stay
    // on screen.
    if (group == groups.end()) {
      view->object().SetActive(false);
      continue;
    }
    // An earlier call with fewer groups may have hidden this list.
    view->object().SetActive(true);
    view->Set(StatHeading(group->first), group->second);
    ++group;
  }
}

// Gives an empty list for an item that is not equipment. The piece's own modifiers come first,
// then the gem stats, each stat once.
std::vector<StatType> CharacterInformationView::GetStatTypes(const InventorySlot& slot) {
  std::vector<StatType> out;
  // The definition lookup gets a copy it may modify, since the caller's slot is const.
  auto copy = slot;
  auto item = std::dynamic_pointer_cast<IEquipmentItem>(InventorySlotExtensions::GetItemDefinition(copy));
  if (!item) return out;
  const EquipableItemData& data = item->EquipableItemData();
  for (const auto& modifier : data.Modifiers.Stats) SheetAddUnique(out, modifier.StatType);
  if (!slot.Sockets) return out;
  std::vector<StatType> gemStats;
  for (const SocketSlot& socket : *slot.Sockets) {
    // Item id 0 marks a socket without a gem.
    if (socket.ItemId == 0) continue;
    InventorySlot gemSlot;
    gemSlot.ItemId = socket.ItemId;
    auto gem = std::dynamic_pointer_cast<SocketableItem>(InventorySlotExtensions::GetItemDefinition(gemSlot));
    if (!gem) continue;
    for (const auto& modifier : gem->SocketableItemData.Modifiers.Stats) SheetAddUnique(gemStats, modifier.StatType);
  }
  for (StatType stat : gemStats) {
    // A gem stat with a required stat counts only if that equals the piece's gem stat; one without
    // a requirement fits every piece.
    const std::optional<StatType> required = Attributes::GetRequiredStat(stat);
    if (required && *required != data.StatForGem.StatType) continue;
    // The linked stat is reported in place of the gem's own, and a gem stat without a link adds
    // nothing.
    if (const std::optional<StatType> linked = Attributes::GetLinkedStat(stat)) SheetAddUnique(out, *linked);
  }
  return out;
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

constexpr float kSheetRow = 28;

// The caller's y moves down by the list's height, heading included, so the next list starts below.
// With 7 rows that is 8 * 28 = 224, taking y from 430 to 206.
panel::NameValueListView& SheetList(engine::SceneObject& parent, const std::string& name, float& y, int rows) {
  using B = UiBuilder;
  engine::SceneObject& o = B::Rect(parent, name, {0, y}, {440, kSheetRow * static_cast<float>(rows + 1)});
  auto& list = o.AddComponent<panel::NameValueListView>();
  list.Heading = &B::Label(o, "Heading", {0, 0}, {440, kSheetRow});
  for (int i = 0; i < rows; ++i) {
    engine::SceneObject& r = B::Rect(o, "Row" + std::to_string(i), {0, -kSheetRow * static_cast<float>(i + 1)},
                                     {440, kSheetRow});
    auto& row = r.AddComponent<panel::NameValueItemView>();
    row.Name = &B::Label(r, "Name", {-110, 0}, {220, kSheetRow});
    // Rich text, because values may carry the color tag or escaped names.
    row.Value = &B::Label(r, "Value", {110, 0}, {220, kSheetRow}, "", engine::TextKind::Rich);
    list.Items.emplace_back(&row);
  }
  y -= kSheetRow * static_cast<float>(rows + 1);
  return list;
}

// Advances y in the same way as SheetList, but each row also has an experience text and a bar.
panel::NameValueProgressListView& SheetSkills(engine::SceneObject& parent, const std::string& name, float& y,
                                              int rows) {
  using B = UiBuilder;
  engine::SceneObject& o = B::Rect(parent, name, {0, y}, {440, kSheetRow * static_cast<float>(rows + 1)});
  auto& list = o.AddComponent<panel::NameValueProgressListView>();
  list.Heading = &B::Label(o, "Heading", {0, 0}, {440, kSheetRow});
  for (int i = 0; i < rows; ++i) {
    engine::SceneObject& r = B::Rect(o, "Row" + std::to_string(i), {0, -kSheetRow * static_cast<float>(i + 1)},
                                     {440, kSheetRow});
    auto& row = r.AddComponent<panel::NameValueProgressItemView>();
    row.Name = &B::Label(r, "Name", {-150, 0}, {140, kSheetRow}, "", engine::TextKind::Rich);
    row.Value = &B::Label(r, "Value", {-10, 0}, {140, kSheetRow});
    row.Xp = &B::Label(r, "Xp", {150, 0}, {140, kSheetRow});
    // Shares its position and size with the Xp label, so the two overlap.
    row.ProgressBar = &B::Image(r, "Bar", {150, 0}, {140, kSheetRow});
    list.Items.emplace_back(&row);
  }
  y -= kSheetRow * static_cast<float>(rows + 1);
  return list;
}

}  // namespace

// Parts that are not built stay empty references, which Set skips.
CharacterInformationView& CharacterInformationView::Build(engine::SceneObject& parent, const std::string& name,
                                                          engine::Vector2 at, bool withSkills, int statLists) {
  engine::SceneObject& root = UiBuilder::Rect(parent, name, at, {460, 900});
  auto& view = root.AddComponent<CharacterInformationView>();
  float y = 430;
  if (withSkills) {
    // Seven rows match the most that SetIdentity can add, with both faction rows present.
    view.PlayerInformation = &SheetList(root, "PlayerInformation", y, 7);
    view.GeneralSkillLevels = &SheetSkills(root, "GeneralSkills", y, 1);
    view.CombatSkillLevels = &SheetSkills(root, "CombatSkills", y, 5);
    view.WeaponSkillLevels = &SheetSkills(root, "WeaponSkills", y, 5);
    view.GatheringSkillLevels = &SheetSkills(root, "GatheringSkills", y, 4);
    view.CraftingSkillLevels = &SheetSkills(root, "CraftingSkills", y, 7);
  }
  // These lists continue from wherever y stands. Without skills the first starts at 430 and the
  // second at 430 - 12 * 28 = 94.
  for (int i = 0; i < statLists; ++i)
    view.CombatStats.emplace_back(&SheetList(root, "CombatStats" + std::to_string(i), y, 11));
  return view;
}

}  // namespace varnhold
