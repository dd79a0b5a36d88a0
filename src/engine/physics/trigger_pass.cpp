// The trigger pass (Physics::StepTriggers), run after each physics step's FixedUpdate. It keeps:
// - the pairs that overlapped after the last step (the kept contacts), with a version counting every
//   change, made by the pass itself or by a collider's destruction, and a sorted copy for look-ups made
//   again when the version moves;
// - its working lists between passes (no allocation once warm) and the pairs the last pass found: while no
//   member of the collider membership changes, the next pass finds the same pairs; when a few change only
//   their pairs are found again on the broad-phase grid and merged with the others; when many change, or
//   the membership was remade, every body's pairs are found again.
// A handler may run a pass of its own: the outer pass's lists are taken out for the time of the pass, and
// a pass that a handler's pass has overtaken finds its pairs again next time.

#include "engine/physics/trigger_pass.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider_membership.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

struct TriggerContact {
  Collider* body;
  Collider* trigger;
  friend bool operator==(const TriggerContact&, const TriggerContact&) = default;
};

bool ContactBefore(const TriggerContact& a, const TriggerContact& b) {
  const std::less<const Collider*> less;
  if (a.body != b.body) return less(a.body, b.body);
  return less(a.trigger, b.trigger);
}

bool InSorted(const std::vector<TriggerContact>& sorted, const TriggerContact& c) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), c, ContactBefore);
  return it != sorted.end() && *it == c;
}

// The pairs overlapping after the last step, in the order they began; every change counts a version, so
// that the sorted copy used for look-ups follows changes made by handlers and destructors.
struct KeptContacts {
  std::vector<TriggerContact> list;
  std::uint64_t version = 0;
  std::vector<TriggerContact> sorted;
  std::uint64_t sortedVersion = ~std::uint64_t{0};

  bool Has(const TriggerContact& c) {
    if (sortedVersion != version) {
      sorted.assign(list.begin(), list.end());
      std::sort(sorted.begin(), sorted.end(), ContactBefore);
      sortedVersion = version;
    }
    return InSorted(sorted, c);
  }
};

KeptContacts& Contacts() {
  static KeptContacts contacts;
  return contacts;
}

// Snapshot buffers for the notifications, one per nesting depth (a handler may run a step of its own).
std::vector<std::vector<Component*>>& NotifyBuffers() {
  static std::vector<std::vector<Component*>> buffers;
  return buffers;
}

int& NotifyDepth() {
  static int depth = 0;
  return depth;
}

template <void (Component::*Hook)(Collider&), std::uint8_t HookBit>
void Notify(Collider& at, Collider& other) {
  // A handler may add components or destroy objects: walk a snapshot.
  int& depth = NotifyDepth();
  auto& buffers = NotifyBuffers();
  if (buffers.size() <= static_cast<std::size_t>(depth)) buffers.resize(depth + 1);
  std::vector<Component*> targets = std::move(buffers[depth]);
  targets.clear();
  for (const auto& c : at.object().components()) {
    if (c->AnswersTriggerHook(HookBit) && !c->IsDestroyed() && c->isActiveAndEnabled())
      targets.push_back(c.get());
  }
  ++depth;
  for (Component* c : targets) {
    if (!c->IsDestroyed()) (c->*Hook)(other);
  }
  --depth;
  buffers[depth] = std::move(targets);
}

// The working lists of one trigger pass, kept so that a warm pass allocates nothing.
struct TriggerPassBuffers {
  std::vector<detail::BodyOwner> owners;
  std::vector<TriggerContact> now, sortedNow, entered, stayed, left;
  // The pairs of the last pass, whatever it found.
  std::vector<TriggerContact> lastNow;
  // `lastNow` holds the pairs of the members as the last pass left them: while no member changes, this
  // pass finds the same, and the pairs of those that changed are found again from theirs.
  bool pairsCurrent = false;
  struct FoundPair {
    std::uint64_t body, trigger;
    TriggerContact contact;
  };
  std::vector<FoundPair> found;
  std::vector<detail::ColliderMembership::Touch> touching;
  // The engine of the last pass (whose pairs `lastNow` holds), and the kept list's version at its end:
  // while neither has changed and the pairs are the same, the kept list holds exactly these pairs of the
  // engine, and nothing entered or left.
  const Engine* settledEngine = nullptr;
  std::uint64_t settledVersion = ~std::uint64_t{0};
};

TriggerPassBuffers& PassBuffers() {
  static TriggerPassBuffers buffers;
  return buffers;
}

// Counts the passes begun, so that a pass can tell whether a handler ran one of its own.
std::uint64_t& PassCount() {
  static std::uint64_t count = 0;
  return count;
}

// Every body-trigger pair whose bounds overlap, bodies in creation order and per body the triggers in
// creation order: the members' grid picks the candidates, the exact test decides.
void FindOverlaps(TriggerPassBuffers& pass, const detail::ColliderMembership& m) {
  using M = detail::ColliderMembership;
  pass.now.clear();
  if (m.triggers.colliders.empty()) return;
  for (std::size_t i = 0; i < m.bodies.colliders.size(); ++i) {
    Collider* b = m.bodies.colliders[i];
    m.Touching(m.bodies.bounds[i], &b->object(), M::kTrigger, pass.touching);
    for (const M::Touch& t : pass.touching) pass.now.push_back({b, t.collider});
  }
}

// The pairs of this pass from the last pass's (`lastNow`, in the order of the bodies' and then the triggers'
// creation), when only the listed members changed: their pairs are found again from the grid, the others
// kept. The same pairs in the same order as FindOverlaps finds from scratch.
void UpdateOverlaps(TriggerPassBuffers& pass, detail::ColliderMembership& m) {
  using M = detail::ColliderMembership;
  auto& changedBodies = m.changedBodies;
  auto& changedTriggers = m.changedTriggers;
  std::sort(changedBodies.begin(), changedBodies.end());
  changedBodies.erase(std::unique(changedBodies.begin(), changedBodies.end()), changedBodies.end());
  std::sort(changedTriggers.begin(), changedTriggers.end());
  changedTriggers.erase(std::unique(changedTriggers.begin(), changedTriggers.end()), changedTriggers.end());
  const auto listed = [](const std::vector<std::uint64_t>& list, std::uint64_t sequence) {
    return std::binary_search(list.begin(), list.end(), sequence);
  };
  pass.found.clear();
  // A changed body against every trigger it touches.
  for (const std::uint64_t s : changedBodies) {
    const std::size_t i = m.bodies.Find(s);
    if (i >= m.bodies.sequences.size() || m.bodies.sequences[i] != s) continue;
    Collider* b = m.bodies.colliders[i];
    m.Touching(m.bodies.bounds[i], &b->object(), M::kTrigger, pass.touching);
    for (const M::Touch& t : pass.touching) pass.found.push_back({s, t.sequence, {b, t.collider}});
  }
  // A changed trigger against every body it touches that did not change (those are done above).
  for (const std::uint64_t s : changedTriggers) {
    const std::size_t i = m.triggers.Find(s);
    if (i >= m.triggers.sequences.size() || m.triggers.sequences[i] != s) continue;
    Collider* t = m.triggers.colliders[i];
    m.Touching(m.triggers.bounds[i], &t->object(), M::kBody, pass.touching);
    for (const M::Touch& b : pass.touching) {
      if (!listed(changedBodies, b.sequence)) pass.found.push_back({b.sequence, s, {b.collider, t}});
    }
  }
  std::sort(pass.found.begin(), pass.found.end(), [](const auto& a, const auto& b) {
    return a.body != b.body ? a.body < b.body : a.trigger < b.trigger;
  });
  // The kept pairs and the found ones merged, in order.
  pass.now.clear();
  std::size_t next = 0;
  for (const TriggerContact& c : pass.lastNow) {
    const std::uint64_t bs = M::Sequence(*c.body), ts = M::Sequence(*c.trigger);
    if (listed(changedBodies, bs) || listed(changedTriggers, ts)) continue;
    for (; next < pass.found.size() &&
           (pass.found[next].body < bs || (pass.found[next].body == bs && pass.found[next].trigger < ts));
         ++next)
      pass.now.push_back(pass.found[next].contact);
    pass.now.push_back(c);
  }
  for (; next < pass.found.size(); ++next) pass.now.push_back(pass.found[next].contact);
}

}  // namespace

void detail::ForgetTriggerContacts(const Collider& collider) {
  auto& contacts = Contacts();
  if (std::erase_if(contacts.list,
                    [&](const TriggerContact& t) { return t.body == &collider || t.trigger == &collider; }))
    ++contacts.version;
}

void Physics::StepTriggers(Engine& engine) {
  // Taken out for the pass, so that a handler's nested pass starts from fresh lists instead of these.
  TriggerPassBuffers pass = std::exchange(PassBuffers(), TriggerPassBuffers{});
  pass.now.clear();
  pass.entered.clear();
  pass.stayed.clear();
  pass.left.clear();
  bool ownersCollected = false;
  const auto owners = [&]() -> const std::vector<detail::BodyOwner>& {
    if (!ownersCollected) detail::CollectOwners(pass.owners);
    ownersCollected = true;
    return pass.owners;
  };
  // Nothing below runs a handler, so the versions hold for the whole gathering.
  const std::uint64_t rigidbodies = detail::RigidbodyRegistry().version;
  const std::uint64_t parenting = SceneObject::ParentingVersion();
  detail::ColliderMembership& members = detail::Members();
  members.Update(engine, rigidbodies, parenting, owners);
  const bool membersChanged = members.pairsChanged;
  const bool remade = members.remade;
  members.pairsChanged = false;
  members.remade = false;
  const std::uint64_t passNumber = ++PassCount();
  // Nothing changed: the pairs are the last pass's.
  const bool samePairs = !membersChanged && pass.pairsCurrent;
  if (samePairs) {
    std::swap(pass.now, pass.lastNow);
  } else if (!remade && pass.pairsCurrent &&
             members.changedBodies.size() + members.changedTriggers.size() <
                 members.bodies.colliders.size()) {
    // Fewer changed than there are bodies: only their pairs are found again. More: every body's are.
    UpdateOverlaps(pass, members);
  } else {
    FindOverlaps(pass, members);
  }
  members.changedBodies.clear();
  members.changedTriggers.clear();
  KeptContacts& contacts = Contacts();
  const bool settled = pass.settledEngine == &engine && contacts.version == pass.settledVersion &&
                       (samePairs || pass.now == pass.lastNow);
  if (!settled) {
    for (const auto& c : pass.now) (contacts.Has(c) ? pass.stayed : pass.entered).push_back(c);
    pass.sortedNow.assign(pass.now.begin(), pass.now.end());
    std::sort(pass.sortedNow.begin(), pass.sortedNow.end(), ContactBefore);
    for (const auto& c : contacts.list) {
      if (&c.body->engine() != &engine) continue;
      if (!InSorted(pass.sortedNow, c)) pass.left.push_back(c);
    }
    if (!pass.left.empty()) {
      std::erase_if(contacts.list, [&](const TriggerContact& c) {
        return &c.body->engine() == &engine && !InSorted(pass.sortedNow, c);
      });
      ++contacts.version;
    }
    if (!pass.entered.empty()) {
      contacts.list.insert(contacts.list.end(), pass.entered.begin(), pass.entered.end());
      ++contacts.version;
    }
  }
  // The kept list now holds this pass's pairs; a handler that destroys a collider changes its version.
  const std::uint64_t versionNow = contacts.version;
  for (const auto& c : pass.entered) {
    Notify<&Component::OnTriggerEnter, detail::kTriggerEnter>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerEnter, detail::kTriggerEnter>(*c.body, *c.trigger);
  }
  // A handler may destroy a collider of a later pair: its contact is then gone from the kept list.
  const auto kept = [&](const TriggerContact& c) {
    return contacts.version == versionNow || contacts.Has(c);
  };
  for (const auto& c : settled ? pass.now : pass.stayed) {
    if (!kept(c)) continue;
    Notify<&Component::OnTriggerStay, detail::kTriggerStay>(*c.trigger, *c.body);
    if (!kept(c)) continue;
    Notify<&Component::OnTriggerStay, detail::kTriggerStay>(*c.body, *c.trigger);
  }
  for (const auto& c : pass.left) {
    Notify<&Component::OnTriggerExit, detail::kTriggerExit>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerExit, detail::kTriggerExit>(*c.body, *c.trigger);
  }
  pass.settledEngine = &engine;
  std::swap(pass.lastNow, pass.now);
  // A handler's own pass has taken the changes to the members since: the next pass finds the pairs again.
  pass.pairsCurrent = PassCount() == passNumber;
  pass.settledVersion = contacts.version == versionNow ? versionNow : ~std::uint64_t{0};
  PassBuffers() = std::move(pass);
}

}  // namespace engine
