#pragma once

#include <filesystem>
#include <memory>

#include "shared/quests/quest_export_records.h"

namespace varnhold {

// The game server's copy of a content pack's quests, chains and quest controllers, exported by the
// client's own graphs. A graph that cannot be exported is logged and left out; throws std::runtime_error
// when the pack's catalog or a quest asset cannot be read.
std::shared_ptr<const QuestPackExport> ExportQuestPack(const std::filesystem::path& pack);

}  // namespace varnhold
