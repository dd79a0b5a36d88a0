#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_social.h"

namespace vhtest {

// A player online on a channel without a client: registered with the social hub under its own name,
// driven by the test (friend requests and answers, party invitations and answers, leaving) and reading
// what the hub sends it. Goes offline with the object.
class ScriptedPlayer {
 public:
  // A new player unless given the id of one that was online before (a reconnect).
  ScriptedPlayer(varnhold::SandboxSocial& hub, std::string name, std::int32_t factionId,
                 std::int32_t channelId = 1, varnhold::Guid playerGuid = {});
  ~ScriptedPlayer();
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  const varnhold::Guid& PlayerGuid() const { return _card.PlayerGuid; }
  const std::string& Name() const { return _card.Name; }
  // What the spawn would have carried when the player came online.
  const varnhold::SandboxSocial::SpawnRecords& Records() const { return _records; }

  std::optional<varnhold::InfoTypes> RequestFriend(const varnhold::Guid& other) {
    return _hub.RequestFriend(PlayerGuid(), other);
  }
  std::optional<varnhold::InfoTypes> AcceptFriend(const varnhold::Guid& other) {
    return _hub.AcceptFriend(PlayerGuid(), other);
  }
  std::optional<varnhold::InfoTypes> Invite(const varnhold::Guid& other) {
    return _hub.InviteToParty(PlayerGuid(), other);
  }
  std::optional<varnhold::InfoTypes> AnswerInvite(bool accepted) {
    return _hub.AnswerPartyInvite(PlayerGuid(), accepted);
  }
  std::optional<varnhold::InfoTypes> LeaveParty() { return _hub.LeaveParty(PlayerGuid()); }
  std::optional<varnhold::InfoTypes> FoundGuild(const std::string& name, const std::string& prefix) {
    return _hub.CreateGuild(PlayerGuid(), name, prefix);
  }
  std::optional<varnhold::InfoTypes> InviteToGuild(const varnhold::Guid& other) {
    return _hub.InviteToGuild(PlayerGuid(), other);
  }
  std::optional<varnhold::InfoTypes> AcceptGuildMember(const varnhold::Guid& other) {
    return _hub.AcceptGuildMember(PlayerGuid(), other);
  }
  // Lists units of an item at a price, as a client's listing would once the units left its bag; none when
  // the hub keeps it (`listing` then holds its key).
  std::optional<varnhold::InfoTypes> List(std::int32_t itemId, std::int32_t count, std::int32_t pricePerItem,
                                          varnhold::ItemSubCategory subCategory,
                                          varnhold::MarketplaceItem* listing = nullptr) {
    varnhold::MarketplaceItem offer;
    offer.SellerName = Name();
    offer.PricePerItem = pricePerItem;
    offer.SubCategory = subCategory;
    offer.Item = std::make_shared<varnhold::InventorySlot>();
    offer.Item->ItemId = itemId;
    offer.Item->ItemCount = count;
    auto refusal = _hub.AddListing(PlayerGuid(), offer);
    if (listing) *listing = offer;
    return refusal;
  }
  // Buys another player's listing, as a client's purchase would once the credits were paid.
  std::optional<varnhold::InfoTypes> Buy(const varnhold::MarketplaceItemIdentifier& id) {
    varnhold::MarketplaceItem sold;
    return _hub.MarkSold(PlayerGuid(), id, sold);
  }
  void GoOffline();
  // Comes online again on that map and channel (Nearby lines reach the players there).
  void JoinMap(std::int32_t mapId, const varnhold::ChannelIdentifier& channel);
  // Says a line on a channel (to the addressee on Private), as a client's message would.
  void Say(varnhold::ChatChannel channel, const std::string& text, std::optional<varnhold::Guid> to = std::nullopt) {
    _hub.Chat(PlayerGuid(), channel, text, "", to);
  }
  void Whisper(const varnhold::Guid& to, const std::string& text) { Say(varnhold::ChatChannel::Private, text, to); }
  std::optional<varnhold::InfoTypes> Block(const varnhold::Guid& other) { return _hub.BlockPlayer(PlayerGuid(), other); }

  // The messages of class T received so far, oldest first.
  template <class T>
  std::vector<std::shared_ptr<T>> Messages() const {
    std::lock_guard lock(_mutex);
    std::vector<std::shared_ptr<T>> found;
    for (const auto& m : _received)
      if (auto typed = std::dynamic_pointer_cast<T>(m)) found.push_back(typed);
    return found;
  }
  // Whether some message of class T received so far satisfies pred.
  template <class T, class Pred>
  bool Received(Pred pred) const {
    for (const auto& m : Messages<T>())
      if (pred(*m)) return true;
    return false;
  }

 private:
  varnhold::SandboxSocial& _hub;
  varnhold::SandboxSocial::PlayerCard _card;
  varnhold::SandboxSocial::SpawnRecords _records;
  void Register();
  bool _online = false;
  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<varnhold::ServerPacket>> _received;
};

}  // namespace vhtest
