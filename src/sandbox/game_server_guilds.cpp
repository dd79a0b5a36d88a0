/*
 * Serves a player's guild requests and collects the price of those that cost something. The
 * handler picks a case by packet type, reads the fields and passes the change to the social hub,
 * which answers with an info code and a done flag. Creating a guild and changing its name or
 * prefix run in a fixed order: ask the hub for a refusal, take the price from the bag, then make
 * the change. Answers from the hub leave through one check at the end, while a search sends its
 * own result packet.
 */
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/merchant_trades.h"
#include "sandbox/sandbox_social.h"
#include "shared/characters/player_constants.h"
#include "shared/guilds/guild_constants.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/guild_packets.h"

namespace varnhold {

// The account found here is a local value and the bag edits its stack list directly, so the
// payment takes hold when Update stores it. On a false return no bag packet has been sent, whether
// the account is absent, the item count falls short or the store throws.
bool GameServer::PayFromBag(std::uint32_t peer, Session& session, std::int32_t itemId, std::int32_t count) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account || !_options.Items) return false;
  StackListBag bag(account->Bag, *_options.Items, PlayerConstants::BagStorageUntilOverflow);
  if (bag.CountOf(itemId) < count) return false;
  // The paid count names the first stack of the item, where the client's bag takes it from too.
  const InventorySlot* purse = nullptr;
  // Slots are tried from 0 upwards until one holds the item. The strict bound ends the loop at
  // 32767, before another increment could overflow the 16-bit id.
  for (std::int16_t id = 0; !purse && id < std::numeric_limits<std::int16_t>::max(); ++id)
    purse = bag.Find(itemId, id);
  // Copied out before Take, which may empty the very stack that purse points to.
  const std::int16_t slotId = purse ? purse->SlotId : 0;
  bag.Take(itemId, count, std::nullopt);
  try {
    // Stored before the packet goes out, so the client drops the items only for a payment that was
    // kept.
    _accounts.Update(*account);
  } catch (const AccountStoreError& e) {
    Log(std::string("A guild payment is not kept: ") + e.what());
    return false;
  }
  ServerDestroyBagItemPacket paid;
  paid.ServerInstanceId = session.EntityGuid;
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->ItemCount = count;
  slot->SlotId = slotId;
  paid.InventorySlot = slot;
  Send(peer, paid);
  return true;
}

// Returns false for a packet type it has no case for, and true once a case has claimed the
// message, even when the session is not spawned and the request is dropped without an answer.
bool GameServer::HandleGuildScreen(std::uint32_t peer, Session& session, const ClientPacket& message) {
  SandboxSocial& social = *_options.Social;
  const Guid self = session.Seen ? session.Seen->PlayerGuid : Guid();
  std::optional<SandboxSocial::GuildAnswer> answer;
  // The refusal is worked out by the caller before the price is touched, so a change the hub
  // already rejects costs nothing. The change itself runs last, after the payment is stored.
  const auto priced = [&](const InventorySlot& price, std::optional<InfoTypes> refusal,
                          const std::function<SandboxSocial::GuildAnswer()>& change) {
    if (refusal) return SandboxSocial::GuildAnswer{*refusal, false};
    if (!PayFromBag(peer, session, price.GetItemId(), price.GetItemCount()))
      return SandboxSocial::GuildAnswer{InfoTypes::InsufficientFunds, false};
    return change();
  };
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientGuildCreatePacket: {
      if (!session.Spawned) return true;
      const auto& create = dynamic_cast<const ClientGuildCreatePacket&>(message);
      const std::string name = create.Name.value_or("");
      const std::string prefix = create.Prefix.value_or("");
      answer = priced(GuildConstants::CreateGuildCost(), social.CreateGuildRefusal(self, name, prefix), [&] {
        const auto refused = social.CreateGuild(self, name, prefix);
        // CreateGuild returns an info code when it refuses and nothing when it succeeds, so an
        // empty result becomes GuildCreated with the done flag set.
        return SandboxSocial::GuildAnswer{refused.value_or(InfoTypes::GuildCreated), !refused};
      });
      break;
    }
    case ClientPacketType::ClientGuildsSearchPacket: {
      if (!session.Spawned) return true;
      ServerGuildsSearchPacket results;
      results.Results = social.SearchGuilds();
      Send(peer, results);
      return true;
    }
    case ClientPacketType::ClientGuildNameUpdatePacket: {
      if (!session.Spawned) return true;
      const std::string name = dynamic_cast<const ClientGuildNameUpdatePacket&>(message).Name.value_or("");
      // The last argument of RenameRefusal tells the two uses apart: false checks a name, true a
      // prefix. Both changes cost the same.
      answer = priced(GuildConstants::RenameGuildCost(), social.RenameRefusal(self, name, false),
                      [&] { return social.RenameGuild(self, name); });
      break;
    }
    case ClientPacketType::ClientGuildPrefixUpdatePacket: {
      if (!session.Spawned) return true;
      const std::string prefix =
          dynamic_cast<const ClientGuildPrefixUpdatePacket&>(message).Prefix.value_or("");
      answer = priced(GuildConstants::RenameGuildCost(), social.RenameRefusal(self, prefix, true),
                      [&] { return social.SetGuildPrefix(self, prefix); });
      break;
    }
    case ClientPacketType::ClientGuildDescriptionUpdatePacket:
      if (!session.Spawned) return true;
      answer = social.SetGuildDescription(
          self, dynamic_cast<const ClientGuildDescriptionUpdatePacket&>(message).Description.value_or(""));
      break;
    case ClientPacketType::ClientGuildAllowRequestsUpdatePacket:
      if (!session.Spawned) return true;
      answer = social.SetGuildAllowRequests(
          self, dynamic_cast<const ClientGuildAllowRequestsUpdatePacket&>(message).AllowRequests);
      break;
    case ClientPacketType::ClientGuildDisbandPacket:
      if (!session.Spawned) return true;
      answer = social.DisbandGuild(self);
      break;
    case ClientPacketType::ClientGuildSetMemberLevelPacket: {
      if (!session.Spawned) return true;
      const auto& level = dynamic_cast<const ClientGuildSetMemberLevelPacket&>(message);
      answer = social.SetGuildMemberLevel(self, level.PlayerGuid, level.MemberLevel);
      break;
    }
    case ClientPacketType::ClientGuildsDonateEldrithPointsPacket: {
      if (!session.Spawned) return true;
      const auto& donate = dynamic_cast<const ClientGuildsDonateEldrithPointsPacket&>(message);
      answer = social.DonateToGuild(self, donate.EldrithPoints, donate.GuildSkillType);
      break;
    }
    case ClientPacketType::ClientGuildStarSkillUpdatePacket:
      if (!session.Spawned) return true;
      answer = social.SetGuildStarSkill(self,
                                        dynamic_cast<const ClientGuildStarSkillUpdatePacket&>(message).Skill);
      break;
    default:
      return false;
  }
  // A plain Success is not announced. A finished change with its own code, such as GuildCreated,
  // is sent, and so is the code of each answer that is not done.
  if (answer && (!answer->Done || answer->Info != InfoTypes::Success)) SendInfo(peer, answer->Info);
  return true;
}

}  // namespace varnhold
