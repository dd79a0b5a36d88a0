/*
 * Creates the NPC popups' widgets under a given parent and hands each one to its view's fields, so
 * the views find their labels, images and buttons ready when they are first initialized. Clicks
 * and the end of the text reveal are bound here to the views' own methods. Each builder returns
 * the view still switched off, and showing it is left to the popup code. The services go on a
 * separate object of the scene.
 */
#include "hud/npcs/npc_popup_builders.h"

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "hud/nameplates/nameplate_parts.h"
#include "hud/npcs/enemy_info_view.h"
#include "hud/npcs/npc_dialog_view.h"
#include "hud/npcs/npc_invader_popup_helper.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

template <class T>
T& Root(engine::SceneObject& parent, const char* name, engine::Vector2 size) {
  engine::SceneObject& root = B::Panel(parent, name, {0, -250}, size);
  // Switched off before the view component is added, so the view is attached to an object that is
  // already inactive.
  root.SetActive(false);
  return root.AddComponent<T>();
}

}  // namespace

NpcSimpleDialogView& NpcPopupBuilders::BuildNpcSimpleDialogView(engine::SceneObject& parent) {
  auto& v = Root<NpcSimpleDialogView>(parent, "NpcSimpleDialogView", {1400, 360});
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 140}, {1300, 50}, "", engine::TextKind::Rich);
  engine::Label& message = B::Label(root, "Message", {0, 20}, {1300, 160}, "", engine::TextKind::Rich);
  // The reveal sits on the message label's own object and writes to that label. The view keeps the
  // reveal, not the label, as its message.
  auto& reveal = message.object().AddComponent<TextReveal>();
  reveal.Text = &message;
  v._message = &reveal;
  // Initialize sets the instruction's alpha to 0, so without this binding the instruction would
  // stay invisible.
  reveal.OnRevealed += engine::Delegate<void()>(&v, &NpcSimpleDialogView::OnRevealed);
  v._instruction = &B::Label(root, "Instruction", {0, -110}, {1300, 40}, "", engine::TextKind::Rich);
  v._avatar = &B::Image(root, "Avatar", {-600, 0}, {160, 160}).object();
  auto& next = B::Button(root, "Continue", {600, -140}, {160, 60}, ">");
  next.onClick += engine::Delegate<void()>(&v, &NpcSimpleDialogView::OnContinuePressed);
  return v;
}

NpcDialogView& NpcPopupBuilders::BuildNpcDialogView(engine::SceneObject& parent) {
  auto& v = Root<NpcDialogView>(parent, "NpcDialogView", {1200, 600});
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 250}, {1100, 60});
  v._message = &B::Label(root, "Message", {0, 30}, {1100, 360}, "", engine::TextKind::Rich);
  auto& next = B::Button(root, "Continue", {0, -240}, {300, 80});
  v._continueButton = &next;
  v._continueButtonText = B::Caption(next);
  next.onClick += engine::Delegate<void()>(&v, &NpcDialogView::Continue);
  return v;
}

EnemyInfoView& NpcPopupBuilders::BuildEnemyInfoView(engine::SceneObject& parent) {
  engine::SceneObject& root = B::Panel(parent, "EnemyInfoView", {0, 0}, {800, 700});
  root.SetActive(false);
  auto& v = root.AddComponent<EnemyInfoView>();
  v.EnemyName = &B::Label(root, "EnemyName", {0, 300}, {700, 60});
  engine::SceneObject& tier = B::Rect(root, "Tier", {200, 200}, {250, 50});
  auto& stars = tier.AddComponent<TierView>();
  // Five stars, 50 apart and centred on the tier: i = 0 sits at x = -100, i = 2 at 0 and i = 4 at
  // 100. At 40 wide they leave gaps of 10.
  for (int i = 0; i < 5; ++i) {
    stars.Stars.push_back(&B::Image(tier, "Star" + std::to_string(i), {-100.f + 50.f * i, 0}, {40, 40}));
  }
  v.TierView = &stars;
  engine::Label& rows = B::Label(root, "InfoList", {0, 120}, {700, 240});
  auto& list = rows.object().AddComponent<NameValueLabelList>();
  list.Text = &rows;
  v.InfoListView = &list;
  return v;
}

void NpcPopupBuilders::AddServices(engine::Scene& scene) {
  engine::SceneObject& services = scene.CreateObject("NpcPopupServices");
  services.AddComponent<NpcInvaderPopup>();
  services.AddComponent<EnemyInfoPopup>();
}

}  // namespace varnhold
