/*
 * Loads scripted events from files into one list per event type, broadcasts their triggering and
 * turns a choice of action into an execute message. NoteFired records a firing that awaits a
 * choice; SelectEffect later looks for that note, checks the choice against it, removes it and
 * sends the stored context on. A choice that arrives without its note is dropped, so the note has
 * to be made first. The rest of the game reaches the single global manager through the hooks
 * filled at the end.
 */
#include "scriptevents/event_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/switches.h"
#include "core/token.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"

namespace {

CEventManager* g_manager = nullptr;

// Choices still awaited at most; a realm that never answers must not grow the list for ever.
constexpr size_t MaxNotes = 4096;

// Maps a top-level keyword to its list and scope. The two outputs are left unchanged when the
// answer is false.
bool ListOf(uint32_t keyword, CEventManager::ListIndex& list, uint32_t& scope) {
  switch (keyword) {
    case KW_CHARACTER_EVENT:
      list = CEventManager::CharacterEvents, scope = SCOPE_CHARACTER;
      return true;
    case KW_PROVINCE_EVENT:
      list = CEventManager::ProvinceEvents, scope = SCOPE_PROVINCE;
      return true;
    case KW_PROVINCE_X_PROVINCE_EVENT:
      list = CEventManager::ProvincePairEvents, scope = SCOPE_PROVINCE_PAIR;
      return true;
    case KW_CHARACTER_X_CHARACTER_EVENT:
      list = CEventManager::CharacterPairEvents, scope = SCOPE_CHARACTER_PAIR;
      return true;
    default:
      return false;
  }
}

// Scope, subjects and seed: what makes two records the same firing (the saved target is work space).
bool SameFiring(const CEvaluationContext& a, const uint8_t* wire) {
  uint8_t mine[CEvaluationContext::WireSize];
  a.Write(mine);
  // Compares the bytes before the root, 24 in all: 4 of scope, 16 for the two handles and 4 of
  // seed. The seed is what tells apart two firings of one event on the same subjects.
  return std::memcmp(mine, wire, offsetof(CEvaluationContext::Wire, root)) == 0;
}

}  // namespace

CEventManager::CEventManager() = default;
CEventManager::~CEventManager() = default;

void CEventManager::ReadEventFile(const char* fileName) {
  CParser parser(fileName, "r");
  int statement = STATEMENT_INPUT_END;
  while ((statement = parser.ReadStatement()) == STATEMENT_READ) {
    ListIndex list = CharacterEvents;
    uint32_t scope = SCOPE_CHARACTER;
    if (!ListOf(parser.lhs.id, list, scope) || parser.rhs.id != TOKEN_OPEN_BRACE) {
      parser.ReportError("unknown event type in event file");
      // Passed over whole: read as top-level statements, its own "}" would end the file.
      if (!parser.SkipValueBlock()) break;
      continue;
    }
    auto event = std::make_unique<CScriptedEvent>(scope);
    event->ReadBlock(parser);
    lists_[list].push_back(std::move(event));
  }
  // A closing brace at top level also ends the loop; it is handed to the parser here, whereas the
  // plain end of input needs nothing more.
  if (statement == STATEMENT_BLOCK_END) parser.EndOfBlock(statement);
}

// There is no early exit, so with a duplicate id the last match wins, later lists counting over
// earlier ones: an id in both the character and the province list finds whichever list comes later
// in lists_.
CScriptedEvent* CEventManager::FindEvent(int32_t id) const {
  CScriptedEvent* found = nullptr;
  for (const EventList& list : lists_)
    for (const auto& event : list)
      if (event->GetEventId() == uint32_t(id) && event->GetId().kind == CScriptedEvent::Kind) found = event.get();
  return found;
}

int CEventManager::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_TIMER_DAY_:
      RunEventServer();
      return 0;
    case CSelectEffectEvent::Type:
      // A choice is acted on only by the host or in single player, but the answer 3 is the same on
      // other machines.
      if (EventHooks().IsHostOrSinglePlayer()) SelectEffect(event);
      return 3;
    default:
      return 0;
  }
}

void CEventManager::TriggerEvent(const CScriptedEvent& event, const CEvaluationContext& context) {
  if (DebugSwitch()) LogDebug(" - event server: triggered event %d\n", int(event.GetEventId()));
  BroadcastEvent(std::make_unique<CTriggerEvent>(event.GetId(), context));
}

void CEventManager::NoteFired(const CScriptedEvent& event, const CEvaluationContext& context, uint32_t countryId) {
  // Drops the oldest note before adding, so the list stays at 4096 entries at most. A choice that
  // comes in later for a dropped firing finds no match and is ignored.
  if (notes_.size() >= MaxNotes) notes_.erase(notes_.begin());
  notes_.push_back({event.GetEventId(), countryId, context});
}

// Each early return before the erase leaves the note in place, so a rejected message does not use
// up the choice and a valid one can still follow.
void CEventManager::SelectEffect(CQZEvent& event) {
  // The size is checked before any field is read from the payload.
  if (event.GetSize() < sizeof(CSelectEffectPayload)) return;
  CObjectId target;
  uint32_t action = 0;
  // The fields are copied out because the payload is a plain byte buffer with no promised
  // alignment.
  std::memcpy(&target, event.GetPayload() + offsetof(CSelectEffectPayload, event), sizeof target);
  std::memcpy(&action, event.GetPayload() + offsetof(CSelectEffectPayload, action), sizeof action);
  const uint8_t* wire = event.GetPayload() + offsetof(CSelectEffectPayload, context);
  if (target.kind != CScriptedEvent::Kind) return;
  const auto note = std::find_if(notes_.begin(), notes_.end(), [&](const CFiredNote& n) {
    return n.eventId == target.id && SameFiring(n.context, wire);
  });
  if (note == notes_.end()) return;
  // A message from a player counts only if that player's country is the one noted at the firing;
  // without the playerCountry hook it is rejected. A message with NoSender skips this check.
  if (event.senderPlayer != CQZEvent::NoSender) {
    const auto& playerCountry = EventHooks().playerCountry;
    if (!playerCountry || playerCountry(event.senderPlayer) != int32_t(note->countryId)) return;
  }
  const auto* scripted = dynamic_cast<const CScriptedEvent*>(ResolveObjectId(target));
  // With 3 actions, 0 to 2 are accepted. An event without actions still accepts 0, because the
  // limit is raised to at least 1.
  if (!scripted || action >= uint32_t(std::max(1, scripted->GetActionCount()))) return;
  // The context is copied from the note before the erase, which invalidates the iterator. The
  // stored context is used rather than the received one, which served only for matching.
  CEvaluationContext context = note->context;
  // Removing the note makes a choice count once: a repeated message no longer finds it.
  notes_.erase(note);
  // The copy still carries the root pointer of the context that was noted, which may be gone by
  // now.
  context.SetRoot();
  SendEvent(std::make_unique<CExecuteEffectEvent>(target, action, context));
}

CEventManager* CreateEventManager() {
  // Any earlier manager goes first, together with its events and notes, so event files must be
  // read after this call.
  DestroyEventManager();
  g_manager = new CEventManager;
  return g_manager;
}

// Clearing the pointer lets the hooks see that there is no manager, and makes a second call do
// nothing.
void DestroyEventManager() {
  delete g_manager;
  g_manager = nullptr;
}

CEventManager* GetEventManager() { return g_manager; }

// The hooks look the manager up at each call instead of capturing it, so they can be filled before
// it exists and keep working after it is replaced.
void FillEventManagerSlots() {
  CGameHooks& game = GameHooks();
  game.createEventManager = [] { CreateEventManager(); };
  game.freeEventManager = DestroyEventManager;
  game.eventFile = [](const char* fileName) {
    if (CEventManager* manager = GetEventManager()) manager->ReadEventFile(fileName);
  };
  EventHooks().eventManager = [](CQZEvent& event) {
    CEventManager* manager = GetEventManager();
    return manager ? manager->HandleEvent(event) : 0;
  };
  CharacterHooks().triggerCharacterEvent = [](uint32_t eventId, CCharacter& subject) {
    CEventManager* manager = GetEventManager();
    const CScriptedEvent* event = manager ? manager->FindEvent(int32_t(eventId)) : nullptr;
    if (!event) return;
    // This parent has no scope or subjects; it supplies a newly drawn seed, and the child's second
    // subject stays empty.
    const CEvaluationContext parent;
    CEvaluationContext context(parent, &subject);
    // Until this call the child's root is the temporary parent, so a saved target would be looked
    // up there.
    context.SetRoot();
    manager->TriggerEvent(*event, context);
  };
}
