#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "social/chat/chat_manager.h"
#include "ui/category_tree.h"

namespace varnhold {

// One of a chat row's three layouts: the speaker's name with its tags, the line, its age and badges.
class ChatMessageContent : public engine::Component {
 public:
  engine::Image* Avatar = nullptr;
  engine::Label* Message = nullptr;
  engine::Label* Name = nullptr;
  engine::Label* SentTime = nullptr;
  engine::SceneObject* MembershipBadge = nullptr;
  engine::SceneObject* SubscriptionSilverBadge = nullptr;
  engine::SceneObject* SubscriptionGoldBadge = nullptr;
  engine::SceneObject* InvaderBadge = nullptr;

  void SetChatMessage(const ChatMessageData& line);
  // The line's age against the server's clock; "Very old" without a time or with one that does not read.
  static std::string GetSentAtNiceMessage(const std::optional<std::string>& sentAt);
  static std::string GetSentAtNiceMessage(const std::optional<std::string>& sentAt, DateTime serverUtcNow);
};

// A row of the chat window's list: the layout for the line's kind and the moderation buttons the local
// player's staff level allows.
class ChatMessage : public engine::Component, public IRecyclingListRow {
 public:
  ChatMessageContent* LocalContent = nullptr;
  ChatMessageContent* RemoteContent = nullptr;
  ChatMessageContent* SystemContent = nullptr;
  engine::SceneObject* MuteButton = nullptr;
  engine::SceneObject* BanButton = nullptr;
  engine::SceneObject* BlockButton = nullptr;

  void ScrollCellIndex(int index) override;
  const ChatMessageData* Shown() const { return _chatMessageData ? &*_chatMessageData : nullptr; }
  void OpenPlayerProfile();
  void Mute();
  void Ban();
  void BlockConnection();

 private:
  // A copy: the store drops and reuses its lines while the row stays on show, and a later press acts on
  // the line the row shows.
  std::optional<ChatMessageData> _chatMessageData;
};

// A line of the HUD's mini chat.
class MiniChatMessageContent : public engine::Component {
 public:
  engine::Label* Content = nullptr;
  void SetChatMessage(const ChatMessageData& line);
};

// The emoji window's data: one button per sprite index of the sheet, each inserting "<sprite=N>".
struct GenerateEmojiButtons {
  int StartIndex = EmojiSheet::StartIndex;
  int EndIndex = EmojiSheet::EndIndex;
  // The indices the window offers, within the sheet.
  std::vector<int> Indices() const;
  static std::string EmojiTag(int index) { return "<sprite=" + std::to_string(index) + ">"; }
};

}  // namespace varnhold
