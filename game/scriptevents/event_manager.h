#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scriptevents/evaluation_context.h"

class CQZEvent;
class CScriptedEvent;

// The one holder of the scripted events of the running game, addressed as {2, 11}. It reads the event
// files into four lists, runs the daily event server on the machine that executes commands and turns a
// realm's choice of action into the order that carries it out.
class CEventManager {
public:
  using EventList = std::vector<std::unique_ptr<CScriptedEvent>>;
  // The lists, in this order: character, province, province-pair and character-pair events.
  enum ListIndex : uint32_t { CharacterEvents, ProvinceEvents, ProvincePairEvents, CharacterPairEvents, ListCount };

  CEventManager();
  ~CEventManager();
  CEventManager(const CEventManager&) = delete;
  CEventManager& operator=(const CEventManager&) = delete;

  // Appends the events of the file to their lists in file order. An unknown top-level keyword is reported
  // and its block passed over; a "}" at the top level ends the file. A file that does not open adds nothing.
  void ReadEventFile(const char* fileName);
  // The last event of that id over the four lists in their order; null for none.
  CScriptedEvent* FindEvent(int32_t id) const;
  // _CQZEVT_TIMER_DAY_ runs the server (answer 0, the day goes on to the next receivers);
  // _CQZEVT_SELECT_EFFECT_EVENT_ is answered 3, and on the host becomes the order that runs the action.
  int HandleEvent(CQZEvent& event);
  // The day's pass: samples the living characters, the controlled provinces and the province pairs.
  // Nothing on a client.
  void RunEventServer();
  // Fires the event for the context, whatever its trigger and chance: _CQZEVT_TRIGGER_EVENT_ to all.
  void TriggerEvent(const CScriptedEvent& event, const CEvaluationContext& context);
  // On the host, before the realm is asked to choose: the event fired for the context in the country.
  // Only a choice that answers such a note is carried out, once.
  void NoteFired(const CScriptedEvent& event, const CEvaluationContext& context, uint32_t countryId);

  const EventList& GetList(ListIndex list) const { return lists_[list]; }
  size_t GetNoteCount() const { return notes_.size(); }

private:
  struct CFiredNote {
    uint32_t eventId;
    uint32_t countryId;
    CEvaluationContext context;
  };
  // The choice of _CQZEVT_SELECT_EFFECT_EVENT_, when it answers a note and its sender may make it.
  void SelectEffect(CQZEvent& event);
  void SampleCharacters(const CScriptedEvent& event);
  void SampleProvinces(const CScriptedEvent& event);
  void SampleProvincePairs(const CScriptedEvent& event);

  EventList lists_[ListCount];
  std::vector<CFiredNote> notes_;
};

// Game initialisation and shutdown; one manager at a time.
CEventManager* CreateEventManager();
void DestroyEventManager();
// The current manager, null while none exists.
CEventManager* GetEventManager();

// The slots of the game set-up, the scenario reader, the broadcast chain and the character records
// that reach the manager.
void FillEventManagerSlots();
