/*
 * Shows a random remark from an NPC towards an invader, with a matching reply for the player to
 * tap. ShowInvaderPopup fetches the talk view from the popup manager, picks a pair from a fixed
 * table, and passes the NPC, both texts and the closing action to the view. NpcInvaderPopup holds
 * the engine's singleton slot for its interface from Awake until it is destroyed.
 */
#include "hud/npcs/npc_invader_popup_helper.h"

#include <memory>

#include "engine/engine.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "shared/util/logger.h"
#include "shared/util/random.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The table is built on the first call and then kept for the rest of the run, so references to its
// items stay valid. Each entry pairs the NPC's message with the player's response, in that order,
// and a new pair needs no change elsewhere because the picker reads the size.
const std::vector<NpcInvaderPopupHelper::DialogItem>& NpcInvaderPopupHelper::DialogItems() {
  static const std::vector<DialogItem> items{
      {"Ahhh!! Invader!!", "Boo!"},
      {"What are you doing here?? Guards!!", "I better be going..."},
      {"Yikes! You're not from around here, are you?", "Just passing through!"},
      {"Invader alert! Invader alert!", "Calm down, I'm harmless!"},
      {"We don't take kindly to your type here!", "That's not very welcoming."},
      {"Begone, foul intruder!", "I'm not THAT bad!"},
      {"Why, I never! An invader in our midst!", "You've got quite the eagle eye."},
      {"Halt! What brings you to our fair land?", "Just sightseeing, promise!"},
      {"Aren't you a little too... invader-y to be here?", "I can't help it!"},
      {"You best be on your way, invader!", "Fine, fine! I'm going."},
      {"Hey, you! You're not one of us!", "I come in peace!"},
      {"Shoo! We don't need your kind here!", "Ouch, that stings."},
      {"Oh dear, an outsider! Stay back!", "I'm not contagious, promise."},
      {"By the gods, an intruder! What do you want?", "Just here for the scenery."},
      {"You don't belong here! Skedaddle!", "I'll be on my way."},
      {"Invaders aren't welcome in these parts!", "I'll just see myself out."},
      {"My word, an invader! Flee, good townsfolk!", "I'm not a monster!"},
      {"Look! An uninvited guest!", "Well, this is awkward."},
      {"You reek of foreign lands! Be gone!", "I'll take that as a compliment."},
      {"Uh-oh, someone's lost!", "Just exploring the neighborhood."},
      {"Not another one! Scram!", "I'll be out of your hair soon."},
      {"Your presence is a blight upon our land!", "That seems a bit harsh."},
      {"An interloper! We must defend our home!", "No need, I won't cause any trouble."},
      {"You're not welcome here, stranger!", "Message received, loud and clear."},
      {"Run for the hills! An outsider approaches!", "No need to panic, folks."},
      {"You dare trespass on our sacred grounds?", "Oops, didn't realize! I'll leave."},
      {"Invaders like you make my scales itch!", "Maybe you need some anti-itch cream?"},
      {"You've got a lot of nerve showing your face here!", "I'm just a traveler, no harm intended."},
      {"Beware, citizens! An invader is among us!", "I come bearing no ill will."},
      {"I've got my eye on you, invader!", "I'll be on my best behavior."},
      {"You must leave this place at once, intruder!", "Alright, alright, I'm going."},
      {"You stick out like a sore thumb!", "I'll work on my camouflage skills."},
      {"We don't need outsiders meddling in our affairs!", "Just passing through, no meddling here."},
      {"You're not one of us! Away with you!", "Just wanted to say hello."},
      {"Invaders are bad luck! Shoo!", "I promise not to jinx anything."},
      {"You don't belong here, trespasser!", "My apologies, I'll be on my way."},
      {"An outsider! Best keep your distance!", "Noted, won't get too close."},
  };
  return items;
}

const NpcInvaderPopupHelper::DialogItem& NpcInvaderPopupHelper::GetRandomDialogItem() {
  const auto& items = DialogItems();
  // The bounds passed are the first and last index, 0 and 36 for the 37 pairs. The table must not
  // be empty, or the upper bound would be -1.
  return items[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(items.size()) - 1))];
}

namespace {

// One action for every remark: the last tap hides the talk.
void HideTalk() {
  // The view is looked up again at the time of the tap, so this can be a plain function that holds
  // no pointer to a view. If the manager or the view is gone by then, nothing happens.
  PopupManager* popups = PopupManager::Instance();
  if (auto* view = popups ? popups->GetPopup<NpcSimpleDialogView>() : nullptr) view->Hide();
}

}  // namespace

void NpcInvaderPopupHelper::ShowInvaderPopup(const Npc& npc) {
  PopupManager* popups = PopupManager::Instance();
  auto* view = popups ? popups->GetPopup<NpcSimpleDialogView>() : nullptr;
  // A missing popup manager and a missing view both end here: the remark is logged as an error and
  // dropped.
  if (!view) {
    Logger::Instance().LogError("No NPC talk popup for the invader remark");
    return;
  }
  // A reference is enough, since the pair lives in the static table. Message and response come
  // from the same item, so the reply fits the remark.
  const DialogItem& pair = GetRandomDialogItem();
  auto data =
      std::make_shared<NpcSimpleDialogViewPopupData>(&npc, pair.Message, "", pair.Response, &HideTalk);
  // The window is shown only when Initialize accepts the data; a null result leaves it as it was.
  if (PopupWindow* window = view->Initialize(data)) window->Show();
}

void NpcInvaderPopup::Awake() {
  // Registered under the interface's type, so callers can find it without knowing this class. A
  // later Awake of another instance takes the slot over.
  engine().singletons().Set(typeid(INpcInvaderPopup), engine::Ref<engine::Component>(this));
}

void NpcInvaderPopup::OnDestroy() {
  // Clears the slot only if it still holds this component; otherwise destroying an old instance
  // would remove its successor.
  if (engine().singletons().Get(typeid(INpcInvaderPopup)).get() == this)
    engine().singletons().Set(typeid(INpcInvaderPopup), {});
}

}  // namespace varnhold
