#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sandbox/account_store.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "sandbox/sandbox_social.h"
#include "sandbox/test_identity_provider.h"
#include "shared/account/sign_in_records.h"
#include "shared/map/game_zone.h"
#include "shared/map/tile_position.h"
#include "shared/packets/client_packet_type.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server_packet.h"
#include "shared/quests/player_quest.h"
#include "shared/time/time_span.h"

namespace varnhold {

class ConsumableItem;

class IServerTransport;
class OrderedWorkPool;
class RefusalLog;
class ServerEnvelope;
class ClientPacket;
class ClientPacketSerializer;
class ServerPacketSerializer;
class GeneralSerializer;
class CharacterData;
class ServerChangeEquipmentItemPacket;
class ClientCollectionItemActionPacket;
class ClientUpdateItemSkinPacket;
class SandboxQuests;
class SandboxTaskBoards;
struct PlayerTaskQuest;
struct SandboxQuestAccess;
struct QuestPackExport;
struct PlayerQuest;
}  // namespace varnhold

struct evp_pkey_st;

namespace varnhold {

// What one client may make the server do and what the server keeps for inspection: fixed sizes, so that
// nothing it holds grows with the number of messages.
struct GameServerLimits {
  // Each client's budget of messages (any kind, before they are opened) on the server's clock: this many a
  // second, with a burst of up to MessageBurst. Messages above it are dropped and counted.
  double MessagesPerSecond = 100;
  double MessageBurst = 200;
  // A client that stays over its budget this long is disconnected.
  double FloodSecondsBeforeDisconnect = 10;
  // The most recent entries kept of the received messages, the log lines and the entered zones.
  std::size_t ReceivedRecords = 2048;
  std::size_t LogLines = 1024;
  std::size_t EnteredZones = 256;
};

// Messages the server dropped, by reason, since it started.
struct GameServerDrops {
  std::uint64_t Malformed = 0;    // did not open (damaged, unmasked too early, credential in the clear...)
  std::uint64_t OverBudget = 0;   // above the client's message budget
  std::uint64_t Unhandled = 0;    // opened, but of a type the server does not handle
  std::uint64_t Disconnected = 0;  // clients disconnected for flooding
};

struct GameServerOptions {
  std::string BindAddress = "127.0.0.1";
  std::uint16_t Port = 0;  // 0: any free port
  // The private half of the key that account messages are wrapped with.
  std::string RsaPrivateKeyPem;
  // Only clients that present this key connect; the key of the default package identifier when empty.
  std::string ConnectionKey;
  // The channel this server is; its address and port are filled in from the bound socket.
  ChannelInstance Channel;
  // The channels a client may list and switch to (this one among them).
  std::function<std::vector<ChannelInstance>()> Channels;
  // The realms a new character may join; only this channel's realm when unset.
  std::function<std::vector<FactionInformation>()> Factions;
  // Answers to remote-configuration requests.
  std::map<std::string, std::string> RemoteConfigs{
      {"show_review_popup", "false"},  {"enable_direct_google_review", "false"},
      {"friends_limit_member", "100"}, {"friends_limit_standard", "50"},
      {"ft_pvp_system", "true"},       {"ft_task_system", "true"},
      {"shop_subscriptions", "false"}};
  // Where the server's own lines go; stderr when empty.
  std::function<void(const std::string&)> LogSink;
  // The content pack's maps, whose NPCs and static objects each client is sent after its first
  // loading-complete; none sends no map entities.
  std::shared_ptr<const SandboxMaps> Maps;
  // The content pack's items: new characters start with its faction change and appearance change items,
  // which the bag-item messages use up. None gives no starting items and refuses every such use.
  std::shared_ptr<const SandboxItems> Items;
  // The world's clock; the machine's when null. Must outlive the server.
  const Clock* WorldClock = nullptr;
  GameServerLimits Limits;
  // Membership, points, friends and parties, shared with the other channels; a hub of its own (in memory)
  // when null.
  std::shared_ptr<SandboxSocial> Social;
  // The content pack's quests, chains and quest controllers as the client exports them; none runs no
  // quests.
  std::shared_ptr<const QuestPackExport> Quests;
  // The connections the channel holds at once, those still connecting among them; an arrival beyond them
  // is told that the server is full.
  std::size_t MaxPlayers = 1024;
  // The threads that open the logins' RSA frames (the private-key work); 0 for a few, by the machine's
  // processors.
  std::size_t LoginWorkers = 0;
};

// How channel switches are paced: an allowed switch closes the connection after the countdown (unless
// cancelled), and an account may ask again only once the cooldown since its last allowed switch is over.
struct SwitchTimes {
  TimeSpan Countdown = TimeSpan::FromSeconds(10);
  TimeSpan Cooldown = TimeSpan::FromSeconds(60);
};

// Where a spawn puts the character.
struct SpawnPlacement {
  std::int32_t MapId = 0;
  std::int32_t MapConfigId = 0;
  // The tile; NullValue for the character's stored tile, else the map's spawn point. A tile that is
  // blocked or off the map's grid gives the spawn point too.
  TilePosition Position = TilePosition::NullValue;
};

// How character-name checks are answered; by default at once, naming the checked name.
struct NameCheckAnswers {
  // Checks are recorded but never answered.
  bool Silent = false;
  // Answers go out this much later.
  TimeSpan Delay;
  // Answers name this name instead of the one checked.
  std::optional<std::string> AnswerName;
};

// One message a client sent, as the server read it.
struct GameServerRecord {
  std::uint32_t Peer = 0;
  ClientPacketType Type = ClientPacketType::NotSet;
  bool RSAWrapped = false;
  // The map entity a teleport request names.
  Guid TeleportTarget;
};

// The sandbox game server of one channel on the server side of the reliable-UDP transport: accepts only
// clients with the connection key, keeps one session per peer, logs accounts in from the account store,
// spawns returning players on the sample map, runs the new-account road, answers remote-config and
// channel requests and performs channel switches. World messages wait until the client has said that
// its loading is complete. Runs on its own thread; the knobs may be turned from any thread.
class GameServer {
 public:
  GameServer(GameServerOptions options, AccountStore& accounts);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds and starts the server thread; throws std::runtime_error when the port cannot be bound.
  void Start();
  void Stop();
  std::uint16_t Port() const { return _port; }
  // This server's channel with its bound address and port, and its players online. Any thread.
  ChannelInstance Channel() const;

  // Knobs.
  // Logins are answered with the invalid-version message and a close with that reason.
  void SetInvalidVersion(bool invalid);
  // Logins are answered by closing the connection with this special reason instead.
  void SetCloseOnLogin(std::optional<std::int32_t> specialReason);
  // Every connected client is closed with this special reason.
  void CloseAll(std::int32_t specialReason);
  // Datagrams are read and recorded but never answered.
  void SetStopAnswering(bool stop);
  // The socket is no longer serviced: nothing is acknowledged, as when the server's process is killed.
  void SetFrozen(bool frozen);
  // The ban text (as the server writes it) and reason of the next logins; none clears it.
  void SetBan(std::optional<std::string> banUntilDate, std::optional<std::string> banReason = std::nullopt);
  // The next count logins are told that the previous connection is still being cleaned up.
  void SetCleaningUpLogins(int count);
  // The next count logins are told to renew their provider token.
  void SetRefreshTokenLogins(int count);
  // The next count binds are answered with a request for a fresh provider token.
  void SetRequireNewTokenBinds(int count);
  // The server clock runs this far ahead of the machine's.
  void SetClockOffset(TimeSpan offset);
  void SetNameCheckAnswers(NameCheckAnswers answers);
  void SetSwitchTimes(SwitchTimes times);
  // The map, configuration and tile of every spawn from now on.
  void PlaceNextSpawn(SpawnPlacement placement);
  // The next count character creations are refused, whatever they ask for.
  void RefuseNextCreations(int count);
  // A world message for every logged-in client, held for each until its loading is complete.
  void SendWorldMessage(std::shared_ptr<ServerPacket> message);
  // An NPC of the definition stands at the tile of the map and configuration, for everyone there; its id.
  Guid SpawnNpc(std::int32_t mapId, std::int32_t configId, std::int32_t npcId, TilePosition tile);
  // An NPC or static object leaves the world, destroyed for everyone who saw it.
  void Despawn(Guid id);
  // The player with that server id gets the buff, or loses its buff of the type; the world ends a buff
  // itself when its time is up.
  void GivePlayerBuff(Guid playerId, PlayerBuffData buff);
  void RemovePlayerBuff(Guid playerId, BuffType type);
  // The player's attack reach as the world holds it now, answered from the server's thread at its next
  // tick; none for a player that is not in the world.
  std::future<std::optional<std::int32_t>> PlayerReach(Guid playerId);
  // The world's fights from now on: strike interval, respawn delays, damage scale per side, seed,
  // experience multiplier, frozen NPCs.
  void SetFightSettings(const FightSettings& settings);
  // The next count attacks on a target in reach are refused as out of range ("You're too far away"), as
  // when the server's copy of the attacker's walk trails the client's body.
  void RefuseNextAttacksAsOutOfRange(int count);
  // The world's PvP threat, skull time and invader threat; takes effect from the next message.
  void SetPvpSettings(const PvpSettings& settings);
  // How long a mount toggle blocks the next one, on the world's clock.
  void SetMountCooldown(TimeSpan cooldown);
  // The NPC definition the world's fights read for NPCs of that id.
  void DefineNpc(std::int32_t npcId, WorldNpcDefinition definition);
  // The stacks join the account's bag by the client's stacking rules (beyond its limit when need be) and,
  // when its player is online, reach the client in one add message.
  void GiveItems(std::int32_t accountId, std::vector<InventorySlot> stacks, bool showPopup);
  // The account's character holds this quest record (replacing one of the same quest) from its next
  // sign-in; its quests are forgotten, and a player online is told.
  void GiveQuest(std::int32_t accountId, SandboxQuestRecord record);
  void ClearQuests(std::int32_t accountId);
  // The account's character holds this task quest in its slot (replacing what the slot held), and a player
  // online is told.
  void GiveTaskQuest(std::int32_t accountId, PlayerTaskQuest task);
  // The player found the object of that index (0 to 30) around the spawner: its find task there counts it
  // (gathering is not run by the world yet).
  void FindTaskObject(std::int32_t accountId, std::int32_t spawnerId, std::int32_t objectIndex);
  // The calculator definitions of the players' stat tables in fights.
  void SetStatDefinitions(CalculatorDefinitionLookup definitions);
  // The world's work from now on: cycle length and exhausted objects' respawn delay.
  void SetWorkSettings(const WorkSettings& settings);
  // Every spawn from now on carries these quest records, in place of the account's record of each quest.
  void SetSpawnQuests(std::vector<PlayerQuest> quests);
  // Loot chests: how long a chest stays on the ground before it goes (none: until it is emptied), and the
  // server's forced end of a chest's looting.
  void SetChestLifetime(std::optional<TimeSpan> lifetime);
  void ForceCloseChest(Guid chestId);
  // A chest of the pack left at the tile for the player with that entity id, as a kill leaves one.
  void LeaveChest(Guid playerId, std::int32_t packId, TilePosition tile);
  // The chests on the ground now.
  std::vector<Guid> Chests() const;
  // The trigger zones that the world credited to players, oldest first (the most recent, up to 256).
  std::vector<Guid> ActivatedTriggers() const;

  // The social hub this server's players are registered with.
  SandboxSocial& Social() { return *_options.Social; }

  // The most recent messages received (up to the limit), oldest first.
  std::vector<GameServerRecord> Received() const;
  // Every message received that opened, also those no longer kept.
  std::uint64_t ReceivedCount() const;
  GameServerDrops Drops() const;
  // The server's ticks so far (each takes up knobs, ticks the world and reads the socket once).
  std::uint64_t Ticks() const;
  // Arrivals told that the server cannot take them, since the start: connects that found no room, and
  // connects not yet accepted whose place a newer one took. Each is logged with its address, a burst at
  // most once a second.
  std::uint64_t TurnedAway() const;
  // The processor time the server's thread has used, in seconds; 0 when it is not running.
  double ProcessorSeconds() const;
  // The zones that clients reported entering, in order (the most recent, up to the limit).
  std::vector<GameZone> EnteredZones() const;
  // The loading-complete messages received, from every client.
  int LoadingCompletes() const;
  int Logins() const;
  int ConnectedPeers() const;
  std::vector<std::string> LogLines() const;

 private:
  struct Session;
  // A connection's envelope, which goes to a login worker with each RSA frame.
  struct FrameOpener;

  void Run();
  // A datagram of the client, charged to its budget: opened now, sent to a login worker (an RSA frame), or
  // held until the frame before it is open.
  void Take(std::uint32_t peer, Session& session, std::vector<std::uint8_t> datagram);
  void Open(std::uint32_t peer, Session& session, std::vector<std::uint8_t> datagram);
  // The frames the login workers have opened, in the order they came.
  void TakeOpenedFrames();
  void TakeOpened(std::uint32_t peer, std::shared_ptr<FrameOpener> opener);
  // The envelope's reasons for the datagrams it dropped, counted as the client's drops.
  void CountEnvelopeDrops(std::uint32_t peer, Session& session);
  // An opened message: recorded, then handled.
  void Deliver(std::uint32_t peer, Session& session, const std::shared_ptr<ClientPacket>& message,
               bool rsaWrapped);
  void ApplyCommands();
  void SendDueAnswers();
  // A message handled, its failure logged.
  void Handle(std::uint32_t peer, Session& session, const std::shared_ptr<ClientPacket>& message);
  void Dispatch(std::uint32_t peer, Session& session, const std::shared_ptr<ClientPacket>& message);
  // The player whose loading is complete enters the world; the time it takes counts to this tick's share.
  void EnterWorld(std::uint32_t peer, Session& session);
  // Those waiting to enter, as many as this tick's share allows, each with what it sent meanwhile.
  void EnterWaiting();
  void HandleLogin(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleCreatePlayer(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleSwitch(std::uint32_t peer, Session& session, const ClientPacket& message);
  void CloseDueSwitches();
  // Sends an invader to its realm's channel; anyone else is refused.
  void HandleReturnHome(std::uint32_t peer, Session& session);
  bool IsInvaderHere(const Session& session) const;
  void HandleBind(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleUnbind(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleDelete(std::uint32_t peer, Session& session);
  // The friend and party requests, answered by the social hub; false for any other message.
  bool HandleSocial(std::uint32_t peer, Session& session, const ClientPacket& message);
  // A player's information (any stored character, or a player online on the hub) and the own portrait,
  // kept with the character and shown to whoever sees the player; false for any other message.
  bool HandleProfiles(std::uint32_t peer, Session& session, const ClientPacket& message);
  void AnswerPlayerInformation(std::uint32_t peer, const Guid& playerGuid);
  void ChangeAvatar(std::uint32_t peer, Session& session, std::uint8_t avatar);
  // The worn pieces kept with the account; an unreadable one is logged and left out.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> StoredEquipment(const SandboxAccount& account);
  // The guild screen's requests: founding and renaming paid from the bag, the search, the guild's settings,
  // ranks, donations and the star skill; false for any other message.
  bool HandleGuildScreen(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Takes the price from the account's bag and tells the client; false (nothing taken) when it falls short.
  bool PayFromBag(std::uint32_t peer, Session& session, std::int32_t itemId, std::int32_t count);
  // Registers the spawned player with the social hub and fills in what the spawn carries of it.
  void JoinSocial(std::uint32_t peer, Session& session, ServerSpawnPlayerPacket& spawn);
  void LeaveSocial(Session& session);
  void HandleUseFactionChange(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleUseAppearanceChange(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleUseNameChange(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The merchants' open, buy and sell requests and the marketplace clerk's open request.
  void HandleNpcService(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The bank NPC's open, deposit and withdraw requests against the account's bank.
  void HandleBank(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The marketplace clerk's requests (game_server_marketplace.cpp).
  void HandleMarketplace(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The bag's messages for stacks taken and stacks changed or made.
  void SendBagChanges(std::uint32_t peer, const Session& session,
                      const std::vector<std::shared_ptr<InventorySlot>>& taken,
                      const std::vector<std::shared_ptr<InventorySlot>>& added);
  void Trade(std::uint32_t peer, Session& session, const Guid& npcId, const WorldNpcDefinition& merchant,
             const ClientPacket& message);
  // Uses one item of the stack that the message names, of the kinds, for a change of the stored account
  // and character (which may refuse with an info code); refused, the player is told and nothing changes.
  bool UseCharacterItem(
      std::uint32_t peer, Session& session, const std::shared_ptr<InventorySlot>& named,
      const std::set<std::int32_t>& kinds, bool exactlyOne,
      const std::function<std::optional<InfoTypes>(SandboxAccount&, CharacterData&)>& change);
  // The bag's own messages: destroy, use, open a chest item, read a teleport scroll. A refusal is an info
  // message and consumes nothing.
  void HandleDestroyBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Dismantling a piece into its parts, and repairing one with its material.
  void HandleDismantleBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleRepairBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Enhancement and transmutation at an enhancement place (game_server_enhancement.cpp).
  void HandleEnhance(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleUseBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleEquipBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleUnEquipBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The gem artisan's open, unsocket and combine requests, at an artisan in reach.
  void HandleGemArtisan(std::uint32_t peer, Session& session, const ClientPacket& message);
  // A gem into a free socket of a bag stack (InvalidSocketItem, CantBeSocketed, SocketsFull refused).
  void HandleSocketItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Riding: the account's mount item (worn or in the bag) is mounted or put away by the world.
  void HandleToggleMount(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Keeps the worn pieces on the account and tells the player, then everyone who sees it.
  void AnnounceEquipment(std::uint32_t peer, Session& session, ServerChangeEquipmentItemPacket& change,
                         const std::shared_ptr<InventorySlot>& equippedStack);
  void HandleOpenBagItem(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleTeleportScroll(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Quest controllers the player asks to run; the daily mount horn's runs at once, one a day.
  void HandleInteractQuestControllers(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The quests: progress reports, the client's quest events and kills for kill requirements; every change
  // is kept with the account, what a step gives goes into the bag.
  void HandleProgressQuest(std::uint32_t peer, Session& session, const ClientPacket& message);
  void HandleQuestEvent(std::uint32_t peer, Session& session, const ClientPacket& message);
  // A talk with a quest giver in view and reach: starts the quest its controller gives, or moves the
  // running one to the node the talk reached.
  void HandleTalkNpcQuest(std::uint32_t peer, Session& session, const ClientPacket& message);
  void CountQuestKill(std::uint32_t peer, std::int32_t npcId);
  // A work cycle at a static object counts for the player's collect nodes.
  void CountQuestCollect(std::uint32_t peer, std::int32_t staticObjectId);
  // The player's facts and the world's steps that a quest change may reach.
  void AddQuestWorld(std::uint32_t peer, const SandboxAccount& account, SandboxQuestAccess& access,
                     std::vector<std::pair<std::vector<std::string>, std::string>>& starts);
  // The task givers' boards, accepting, handing in and abandoning task quests; false for other messages.
  bool HandleTaskQuests(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The kill counts for the player's kill, boss and fetch tasks.
  void CountTaskKill(std::uint32_t peer, std::int32_t npcId);
  // The server's clock as its players read it: the world's, moved by the clock offset.
  DateTime TaskNow() const;
  bool IsMember(const SandboxAccount& account) const;
  void SendTaskUpdate(std::uint32_t peer, const Session& session, std::vector<PlayerTaskQuest> changed);
  // Starts the quest the controller gives the player when it lacks it; false for a controller the
  // server does not have.
  bool StartControllerQuest(std::uint32_t peer, Session& session, const std::string& controllerId);
  void ChangeQuests(std::uint32_t peer, Session& session,
                    const std::function<void(std::vector<SandboxQuestRecord>&, const SandboxQuestAccess&,
                                             std::optional<InfoTypes>&)>& change);
  // Queued for the end of the change.
  void SendQuestProgress(std::uint32_t peer, Session& session, const SandboxQuestRecord& record, bool updateOnly);
  std::vector<std::shared_ptr<PlayerQuest>> SpawnQuests(const SandboxAccount& account) const;
  // The collection book's and the wardrobe's requests; false for other messages.
  bool HandleCollections(std::uint32_t peer, Session& session, const ClientPacket& message);
  // Pieces the book lent that came off by a bag request leave the bag too.
  void ReturnLentStacks(std::uint32_t peer, Session& session,
                        const std::vector<std::shared_ptr<EquipmentInventorySlot>>& takenOff);
  void WearOrRemoveBookEntry(std::uint32_t peer, Session& session, SandboxAccount& account,
                             const ClientCollectionItemActionPacket& message);
  // Skins put on or taken off bag stacks, all or none.
  void ApplySkins(std::uint32_t peer, Session& session, const ClientUpdateItemSkinPacket& message);
  // Keeps the bag with the account; false (and the player told) when it cannot be stored.
  bool KeepBag(std::uint32_t peer, SandboxAccount& account, std::vector<InventorySlot> stacks);
  // A work cycle's yield into the player's bag, with the bag's add message; false when it has no room.
  bool KeepYield(std::uint32_t peer, const InventorySlot& yield);
  // A chest left where an enemy fell, its loot drawn from the pack; shown to the killer.
  struct SandboxChest {
    Guid Id;
    std::int32_t PackId = 0;
    std::int32_t MapId = 0;
    std::int32_t ConfigId = 0;
    TilePosition Tile;
    std::uint32_t Owner = 0;
    std::vector<std::shared_ptr<InventorySlot>> Content;
    // The peer looking into it, if any.
    std::optional<std::uint32_t> LootedBy;
    std::optional<DateTime> GoesAt;
  };
  void DropChest(std::uint32_t killer, std::int32_t packId, std::int32_t mapId, std::int32_t configId,
                 TilePosition tile);
  // Open, take one, take all and close; false for other messages.
  bool HandleChest(std::uint32_t peer, Session& session, const ClientPacket& message);
  // The chest reachable by the player for a request, or the refusal sent.
  SandboxChest* ChestInReach(std::uint32_t peer, const Guid& chestId);
  // Stacks into the player's bag with one add message; the bag error when it has no room for all of them.
  bool KeepLoot(std::uint32_t peer, const std::vector<std::shared_ptr<InventorySlot>>& stacks);
  void RemoveChest(const Guid& chestId);
  // The mount a horn's pack hands out, one of it; none for an item that is no mount horn.
  std::shared_ptr<InventorySlot> HornMount(const ConsumableItem& horn);
  void TickChests();
  // A player gone: no chest stays held by it.
  void ReleaseChests(std::uint32_t peer);
  bool TakeWorkerPrice(std::uint32_t peer, std::int32_t itemId, std::int32_t count);
  // All of the stacks or none of them leave the bag.
  bool TakeJobItems(std::uint32_t peer, const std::vector<InventorySlot>& items);
  void SendDueCooldowns();
  // The account with its starting items in the bag when they are due (and saved so).
  SandboxAccount WithStarterBag(const SandboxAccount& account);
  void SendInfo(std::uint32_t peer, InfoTypes code);
  // Keeps the tile a walk ended on with the player's account.
  void KeepTile(std::uint32_t peer, std::int32_t mapId, TilePosition tile);
  void KeepSkills(std::uint32_t peer, const std::vector<Skill>& skills);
  void KeepCombat(std::uint32_t peer, const CombatSettings& settings,
                  const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment);
  // The account a login names: by device, by provider identity token, or by the access token of the
  // account service's sign-in.
  std::optional<SandboxAccount> FindLoginAccount(AuthType type, const std::string& credential) const;
  void Spawn(std::uint32_t peer, Session& session, const SandboxAccount& account);
  // The character the account keeps, as players see it: named by the account when the record has no name
  // of its own; null (and logged) when the stored record cannot be read.
  std::shared_ptr<CharacterData> StoredCharacter(const SandboxAccount& account);
  void SendWorld(std::uint32_t peer, Session& session, std::shared_ptr<ServerPacket> message);
  void Send(std::uint32_t peer, ServerPacket& message);
  // One message for many peers, written once.
  void SendAll(const std::vector<std::uint32_t>& peers, ServerPacket& message);
  void Log(const std::string& line);
  // Takes one message from the client's budget; false (counted, and the client disconnected after a
  // sustained flood) when it has none left.
  bool Charge(std::uint32_t peer, Session& session);
  // Counts a dropped message of the client; logged at most once a second per client, with the count.
  void NoteDrop(std::uint32_t peer, Session& session, const std::string& reason, std::uint64_t GameServerDrops::*kind);
  void ReportDrops(std::uint32_t peer, Session& session);
  const Clock& WorldClock() const { return _options.WorldClock ? *_options.WorldClock : _systemClock; }
  // The channels the session's player may list and switch to: those of its realm.
  std::vector<ChannelInstance> ChannelList(const Session& session) const;
  // The spawned players, as this channel's online count.
  void CountOnline();
  bool NameTaken(const std::string& name) const;
  bool IsRealm(std::int32_t factionId) const;

  GameServerOptions _options;
  AccountStore& _accounts;
  std::unique_ptr<IServerTransport> _transport;
  std::unique_ptr<ClientPacketSerializer> _clientSerializer;
  std::unique_ptr<ServerPacketSerializer> _serverSerializer;
  std::shared_ptr<evp_pkey_st> _privateKey;
  std::unique_ptr<TestIdentityProvider> _identities;
  SystemClock _systemClock;
  std::unique_ptr<GameWorld> _world;  // server thread only
  std::unique_ptr<SandboxQuests> _quests;
  std::unique_ptr<SandboxTaskBoards> _taskBoards;
  // The quest messages of the change being made, sent once its bag messages are out; server thread only.
  std::vector<std::shared_ptr<ServerPacket>> _questOutbox;
  std::unordered_map<std::uint32_t, std::unique_ptr<Session>> _sessions;
  struct DueAnswer {
    std::chrono::steady_clock::time_point Due;
    std::uint32_t Peer = 0;
    std::shared_ptr<ServerPacket> Message;
  };
  std::vector<DueAnswer> _dueAnswers;  // server thread only
  // Players whose loading is complete, waiting for a tick with time to let them in; server thread only.
  std::deque<std::uint32_t> _waitingToEnter;
  std::chrono::steady_clock::duration _enteringSpent{};
  // Item cool-downs on the world's clock, by account; server thread only.
  struct CooldownDue {
    DateTime Due;
    std::int32_t AccountId = 0;
  };
  std::vector<CooldownDue> _cooldowns;
  std::uint16_t _port = 0;
  // Opens the RSA frames off the server's thread while it runs.
  std::unique_ptr<OrderedWorkPool> _frameOpeners;
  // Arrivals the transport turned away, logged like the drops.
  std::unique_ptr<RefusalLog> _turnedAwayLog;
  std::atomic<std::uint64_t> _turnedAway{0};
  std::thread _thread;
  std::atomic<bool> _running{false};
  std::atomic<int> _online{0};

  mutable std::mutex _mutex;  // knobs, commands and records
  bool _invalidVersion = false;
  std::optional<std::int32_t> _closeOnLogin;
  bool _stopAnswering = false;
  std::atomic<bool> _frozen{false};
  std::optional<std::string> _banUntil;
  std::optional<std::string> _banReason;
  int _cleaningUp = 0;
  int _refreshToken = 0;
  int _requireNewToken = 0;
  int _refuseCreations = 0;
  TimeSpan _clockOffset;
  NameCheckAnswers _nameCheckAnswers;
  SwitchTimes _switchTimes;
  // When each account last had a switch allowed; server thread only.
  std::unordered_map<std::int32_t, std::chrono::steady_clock::time_point> _lastSwitches;
  // When each account last started the daily mount horn's quest.
  std::unordered_map<std::int32_t, DateTime> _dailyHornStarts;
  SpawnPlacement _spawnPlacement;
  std::vector<PlayerQuest> _spawnQuests;
  std::deque<Guid> _activatedTriggers;
  std::map<Guid, SandboxChest> _chests;
  std::optional<TimeSpan> _chestLifetime = TimeSpan::FromMinutes(2);
  // The chests' ids as the knobs read them, under the mutex.
  std::vector<Guid> _chestIds;
  int _loadingCompletes = 0;
  std::vector<std::function<void()>> _commands;
  // Rings of the most recent entries.
  std::deque<GameServerRecord> _received;
  std::uint64_t _receivedCount = 0;
  GameServerDrops _drops;
  std::atomic<std::uint64_t> _ticks{0};
  std::deque<GameZone> _enteredZones;
  int _logins = 0;
  int _connected = 0;
  std::deque<std::string> _log;
};

}  // namespace varnhold
