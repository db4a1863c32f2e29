#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/named_object.h"
#include "core/registry.h"
#include "scriptevents/keyword/event_command.h"
#include "scriptevents/keyword/trigger.h"

class CCountry;
class CParser;
class CQZEvent;

// One action of an event: its commands in file order, the computer's chance of choosing it and its name.
class CCommandList {
public:
  std::vector<std::unique_ptr<CEventCommand>>& Commands() { return commands_; }
  const std::vector<std::unique_ptr<CEventCommand>>& Commands() const { return commands_; }
  size_t Count() const { return commands_.size(); }
  bool IsEmpty() const { return commands_.empty(); }

  uint32_t aiChance = 0;  // percent; 0 = not given
  std::string name;

private:
  std::vector<std::unique_ptr<CEventCommand>> commands_;
};

// One event of the event-keyword engine, registered as {7, id}: its texts, the country and province it
// is bound to, its dates, its trigger and up to four actions. The database reads it, schedules it and
// tests its trigger; message 149 fires it (the pop-up for the local player, the computer's choice
// otherwise) and message 124 runs the chosen action.
class CGameEvent : public CNamedObject, public CIdentifiedObject {
public:
  static constexpr int NameSize = 256;
  static constexpr int DescriptionSize = 4096;
  static constexpr int ActionCount = 4;

  CGameEvent();
  ~CGameEvent() override;

  int HandleEvent(CQZEvent& event) override;
  // The event block after its "{" up to its "}" (or the end of input), then the texts it lacks; 0, or
  // -2 after an unknown key (reported; the rest of the block is left unread).
  int Read(CParser& parser);
  int ReadField(CParser& parser) override { return Read(parser); }
  int ReadAction(CParser& parser, CCommandList& action);
  // Registers the event as {7, id}.
  void SetId(uint32_t id);

  // With checkCommands the lists are checked against the current country first, as at firing; the
  // texts it lacks are always filled.
  void Finish(bool checkCommands);
  void RunAction(uint32_t choice);
  void SendSelection(uint32_t choice);
  std::string GetActionText(uint32_t action) const;
  void ResolveAllCommands();
  void ResolveCommands(CCommandList& list);
  bool IsCommandValid(const CEventCommand& command) const;
  // Drops the invalid commands of an event that is not random; false at the first invalid command of a
  // random one.
  bool ValidateCommandList(CCommandList& list);
  CDate GetDeadline() const;
  bool IsBeforeDeathDate() const;
  void RandomizeStartDate();
  CCountry* GetProvinceOwner() const;
  // The name field stands for the named object's name.
  void SetName(const char* text) override;
  const char* GetName() const override { return name_; }
  void SetDescription(const char* text);
  void AddTrigger(std::unique_ptr<CTrigger> trigger) { trigger_.Add(std::move(trigger)); }

  uint32_t GetEventId() const { return eventId_; }
  const char* GetDescription() const { return description_; }
  CCountry* GetCurrentCountry() const { return currentCountry_; }
  void SetCurrentCountry(CCountry* country) { currentCountry_ = country; }
  CAndTrigger& GetTrigger() { return trigger_; }
  CCommandList& GetAction(uint32_t action) { return actions_[action]; }
  const CCommandList& GetAction(uint32_t action) const { return actions_[action]; }

  bool active = false;
  bool disabled = false;
  bool random = false;
  int32_t province = -1;
  CDate startDate;
  CDate deathDate;
  uint32_t offset = 0;
  uint32_t countryId = 0;  // 0: any country

private:
  int HandleExecute(CQZEvent& event);
  int HandleSelection(CQZEvent& event);
  // The computer's choice among the actions.
  uint32_t ChooseAction() const;
  // The four lists checked in order; false (and the console line) at the first that fails.
  bool ValidateAllLists();
  void FillMissingTexts();

  uint32_t eventId_ = 0;
  CCountry* currentCountry_ = nullptr;
  char description_[DescriptionSize] = {};
  char name_[NameSize] = {};
  CCommandList actions_[ActionCount];
  CAndTrigger trigger_;
};

// The event registered as {7, id}; null when there is none.
CGameEvent* FindGameEvent(int64_t id);
