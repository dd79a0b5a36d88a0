// vh_battle_preview: runs a designer's stat or battle preview asset against the content pack's definitions
// and prints what it computes; --seed repeats a run exactly, --out keeps the asset with its results.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/preview_assets.h"
#include "engine/data_asset.h"
#include "shared/combat/battle_simulation.h"

namespace {

using varnhold::DamageResults;

// Goes to standard output with exit code 0 on --help, and to standard error with exit code 2 when
// the command line can't be used. Failures after parsing return 1 without it.
constexpr const char* kUsage =
    "usage: vh_battle_preview ASSET [--pack DIR] [--seed N] [--generate] [--out FILE]\n"
    "  ASSET       a PlayerPreviewStatsObject, PreviewBattleObject or PreviewBattleNpcObject (JSON)\n"
    "  --pack      the content pack whose weapon types, calculators, items and enemies it reads (default: "
    "data)\n"
    "  --seed      the strike draws' seed, so that a run repeats (default: 1)\n"
    "  --generate  replaces each character's skills by its generator's first\n"
    "  --out       writes the asset with its results to FILE\n";

// Each row ends in a semicolon on one shared line, so an empty list leaves the heading and its
// colon alone.
void PrintRows(const char* heading, const std::vector<varnhold::StringValue>& rows) {
  std::cout << "  " << heading << ":";
  for (const auto& row : rows) std::cout << " " << row.ToString() << ";";
  std::cout << "\n";
}

void PrintSide(const DamageResults& r) {
  std::cout << r.Title << "\n"
            << "  wins " << r.WinCount << " of " << r.NumberOfBattles << " battles ("
            << r.NumberOfDamageBattles << " with a winner), rounds " << r.NumberOfRounds;
  // The second round count is left out when it is zero, that is, when no rounds were counted in
  // battles with a winner.
  if (r.NumberOfDamageRounds) std::cout << ", in battles with a winner " << r.NumberOfDamageRounds;
  // With no hit landed there is no least damage to show, so a dash takes its place instead of
  // whatever number MinDamage holds.
  std::cout << "\n  damage: min " << (r.HitsLanded ? std::to_string(r.MinDamage) : std::string("-"))
            << ", max " << r.MaxDamage << ", average " << r.AverageDamage << ", total " << r.TotalDamage
            << "\n"
            << "  hits landed " << r.HitsLanded << ", blows of the other side blocked " << r.HitsBlocked
            << "\n";
  if (!r.Skills.empty()) PrintRows("skills", r.Skills);
  if (!r.Equipment.empty()) {
    std::cout << "  equipment:";
    for (const auto& name : r.Equipment) std::cout << " " << name << ";";
    std::cout << "\n";
  }
  PrintRows("stats", r.Stats);
}

// A battle asset may leave a side unset; the null test lets --generate pass over it.
void Generate(const std::shared_ptr<varnhold::PlayerPreviewStatsObject>& character) {
  if (character) character->GenerateSkills();
}

}  // namespace

int main(int argc, char** argv) {
  std::string assetPath, pack = "data", out;
  std::uint32_t seed = 1;
  bool generate = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i onto the value, so the loop doesn't read it again as an argument. At the end of the
    // list it returns false and leaves both i and the target unchanged.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string text;
    // Takes effect when the loop reaches it, so an argument refused earlier on the line still ends
    // the run with 2.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--pack") {
      // The comma operator prints the usage text and then makes 2 the returned value.
      if (!value(pack)) return std::cerr << kUsage, 2;
    } else if (arg == "--out") {
      if (!value(out)) return std::cerr << kUsage, 2;
    } else if (arg == "--seed") {
      if (!value(text)) return std::cerr << kUsage, 2;
      try {
        std::size_t used = 0;
        const unsigned long parsed = std::stoul(text, &used);
        // stoul stops at the first character that isn't a digit: "12x" gives 12 with used 2 of 3,
        // and is refused here. Where unsigned long has 64 bits, 4294967296 would become 0 in the
        // cast below, hence the range test. The throw shares the handler with stoul's own
        // exceptions.
        if (used != text.size() || parsed > 0xFFFFFFFFul) throw std::out_of_range(text);
        seed = static_cast<std::uint32_t>(parsed);
      } catch (const std::exception&) {
        std::cerr << "vh_battle_preview: the seed \"" << text << "\" is not a number\n" << kUsage;
        return 2;
      }
    } else if (arg == "--generate") {
      generate = true;
    } else if (!arg.empty() && arg[0] != '-' && assetPath.empty()) {
      assetPath = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (assetPath.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  engine::DataAssetRegistry registry;
  // Comes before ReadText, and the same registry writes the asset back for --out.
  varnhold::RegisterPreviewAssets(registry);
  std::shared_ptr<engine::DataAsset> asset;
  try {
    std::ifstream in(assetPath, std::ios::binary);
    // Thrown inside the try so that an unopened file is reported with its path, like a failed
    // read.
    if (!in) throw std::runtime_error("cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    asset = registry.ReadText(text.str());
  } catch (const std::exception& e) {
    std::cerr << "vh_battle_preview: " << assetPath << ": " << e.what() << "\n";
    return 1;
  }
  std::vector<std::string> errors;
  const varnhold::PreviewDefinitions definitions = varnhold::PreviewDefinitions::Load(pack, errors);
  // Load errors are printed but don't end the run; it goes on with the definitions as Load
  // returned them.
  for (const auto& error : errors) std::cerr << "vh_battle_preview: " << error << "\n";
  // The cast also gives null for a null asset. The pointer owns nothing: asset keeps the object
  // alive until main returns.
  auto* preview = dynamic_cast<varnhold::PreviewValuesObject*>(asset.get());
  if (!preview) {
    std::cerr << "vh_battle_preview: " << assetPath << " is not a preview asset\n";
    return 1;
  }
  definitions.Resolve(*preview);

  varnhold::SeededStrikeRandom random(seed);
  try {
    if (auto* character = dynamic_cast<varnhold::PlayerPreviewStatsObject*>(preview)) {
      // Skills are replaced before the refresh, so that the stats are computed from the new ones.
      if (generate) character->GenerateSkills();
      character->RefreshStats(definitions.WeaponTypes, definitions.Calculators);
      std::cout << character->name << ": combat level " << character->CombatLevel() << "\n";
      PrintRows("stats", character->StatList);
    } else if (auto* battle = dynamic_cast<varnhold::PreviewBattleObject*>(preview)) {
      // The comma keeps both calls under the one if; as two statements, the second would run
      // without --generate.
      if (generate) Generate(battle->Hero), Generate(battle->Target);
      battle->Refresh(definitions.WeaponTypes, definitions.Calculators, random);
      std::cout << battle->NumberOfBattles << " battles"
                << (battle->SimulateHealth ? " to the end" : " of one round") << ", seed " << seed << "\n";
      PrintSide(battle->HeroResults);
      PrintSide(battle->TargetResults);
    } else if (auto* npcBattle = dynamic_cast<varnhold::PreviewBattleNpcObject*>(preview)) {
      // Only Hero is generated in this kind of battle.
      if (generate) Generate(npcBattle->Hero);
      npcBattle->Refresh(definitions.WeaponTypes, definitions.Calculators, random);
      std::cout << npcBattle->NumberOfBattles << " battles"
                << (npcBattle->SimulateHealth ? " to the end" : " of one round") << ", seed " << seed << "\n";
      PrintSide(npcBattle->HeroResults);
      PrintSide(npcBattle->TargetResults);
    }
  } catch (const std::exception& e) {
    std::cerr << "vh_battle_preview: " << e.what() << "\n";
    return 1;
  }
  // preview and asset point to the same object, so what the refresh stored in it is written here.
  // A run that failed earlier has already returned and leaves FILE as it was.
  if (!out.empty()) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << registry.Write(*asset).dump(1) << "\n";
    // A failed open leaves the stream in a failed state, so this test covers that too.
    if (!file) {
      std::cerr << "vh_battle_preview: " << out << " cannot be written\n";
      return 1;
    }
  }
  return 0;
}
