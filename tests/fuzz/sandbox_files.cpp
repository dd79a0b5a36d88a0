// The sandbox's own files (the accounts with their bags, the world's realms and channels, the pack's
// channel list, the social records; the accounts as an older build kept them, which a new database imports) may be edited by
// hand or cut short: any bytes must load or be refused with an error, never fault, and what loads must
// save again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "sandbox/account_store.h"
#include "sandbox/sandbox_social.h"
#include "sandbox/sandbox_world.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder = fs::temp_directory_path() / ("vh_fuzz_sandbox_files_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const auto kind = Take<std::uint8_t>(data, size) % 4;
  const fs::path file = folder / (kind == 0   ? "accounts.json"
                                  : kind == 1 ? "world.json"
                                  : kind == 2 ? "channels.json"
                                              : "social.json");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  try {
    if (kind == 0) {
      // The one-time import of an older build's file into a new database, and the accounts written back.
      varnhold::AccountStore store(folder / varnhold::AccountStore::kDatabaseFile, file);
      for (const auto& account : store.All()) store.Update(account, varnhold::StoreWrite::Batched);
      store.Flush();
    } else if (kind == 1) {
      varnhold::SandboxWorld world = varnhold::SandboxWorld::Load(file);
      (void)world.ChannelFor(world.DefaultFactionId());
    } else if (kind == 3) {
      // The one-time move of an older build's records into a new database: a damaged file is reported and
      // left alone; records that load are written back when a player comes.
      varnhold::SandboxSocial::Options options;
      options.Database = folder / varnhold::AccountStore::kDatabaseFile;
      options.ImportFile = file;
      varnhold::SandboxSocial social(options, [](const std::string&) {});
      varnhold::SandboxSocial::PlayerCard card;
      card.PlayerGuid = varnhold::Guid::NewGuid();
      card.Name = "Fuzz";
      (void)social.Online(card, {});
      (void)social.Flush();
    } else {
      varnhold::SandboxWorld world = varnhold::SandboxWorld::Default();
      world.UsePackChannels(folder);
      (void)varnhold::ChannelsOfRealm(world.Channels, world.Factions, 1);
    }
  } catch (const std::exception&) {
    // Refused: the error names the file; nothing else happens.
  }
  std::error_code ec;
  fs::remove(file, ec);
  fs::remove(file.string() + varnhold::SocialStore::kImportedSuffix, ec);
  for (const char* suffix : {"", "-wal", "-shm"})
    fs::remove(folder / (std::string(varnhold::AccountStore::kDatabaseFile) + suffix), ec);
  return 0;
}
