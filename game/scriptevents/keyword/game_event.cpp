/*
 * Parses event blocks and carries a fired event through to the running of the chosen action.
 * Reading fills the fields, and texts left empty are then taken from the text database by event
 * id. A firing message sets the current country, resolves and checks the commands, and ends in a
 * pop-up or a choice by the computer. That choice travels as a selection message, whose handler
 * runs the action. An event has one current country and one active flag, so each handler sets the
 * country before anything that depends on it.
 */
#include "scriptevents/keyword/game_event.h"

#include <cstdio>
#include <cstring>

#include "app/game_date.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/token.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "map/province.h"
#include "platform/random.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

namespace {

constexpr char ActionLetters[] = "ABCD";

// The text of a key of the text database, or the word itself when it is no key.
const char* TextOrWord(const char* word) {
  // A missing key is answered with a marker text rather than null, hence the comparison.
  const char* text = TextDatabase().GetText(word);
  return std::strcmp(text, CTextDatabase::UnknownText) == 0 ? word : text;
}

// A text longer than its field is cut to it.
void CopyCut(char* field, size_t size, const char* text) {
  const size_t length = strnlen(text, size - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

// The text of a key formed from the event's id, logged when the text database lacks it.
const char* IdKeyText(const char* pattern, uint32_t id, char letter = '\0') {
  char key[64];
  if (letter)
    std::snprintf(key, sizeof key, pattern, int32_t(id), letter);
  else
    std::snprintf(key, sizeof key, pattern, int32_t(id));
  const char* text = TextDatabase().GetText(key);
  if (std::strcmp(text, CTextDatabase::UnknownText) == 0) LogDebug("Missing '%s' in text database\n", key);
  return text;
}

CCountry* LiveCountryOf(const CObjectId& id) { return id.kind == ObjectKind::Country ? Countries[id.id] : nullptr; }

bool ReadPayload(const CQZEvent& event, CExecuteEventPayload& payload) {
  if (event.GetSize() < sizeof payload) return false;
  std::memcpy(&payload, event.GetPayload(), sizeof payload);
  return true;
}

uint32_t LocalCountryId() {
  const auto& local = EventHooks().localCountry;
  // With the slot unfilled the answer is 0, which IsLocal takes as no local country.
  return local ? local() : 0;
}

bool IsLocal(const CCountry* country) {
  return country && LocalCountryId() != 0 && country->GetCountryId() == LocalCountryId();
}

}  // namespace

CGameEvent* FindGameEvent(int64_t id) {
  // Ids arrive from messages as 64-bit numbers while events register with 32-bit ones, so anything
  // outside that range cannot match.
  if (id < 0 || id > int64_t(UINT32_MAX)) return nullptr;
  return dynamic_cast<CGameEvent*>(ResolveObjectId(CObjectId(ObjectKind::DatabaseEvent, id)));
}

CGameEvent::CGameEvent() = default;
CGameEvent::~CGameEvent() = default;

void CGameEvent::SetId(uint32_t id) {
  eventId_ = id;
  const CObjectId handle(ObjectKind::DatabaseEvent, int64_t(id));
  // Repeating the same id leaves the registration alone.
  if (GetId() == handle) return;
  RegisterAs(ObjectKind::DatabaseEvent, id);
}

void CGameEvent::SetName(const char* text) { CopyCut(name_, sizeof name_, text); }

void CGameEvent::SetDescription(const char* text) { CopyCut(description_, sizeof description_, text); }

// --- Reading ---

int CGameEvent::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) == 1) continue;
      break;
    }
    const CToken& value = parser.rhs;
    const bool block = value.id == TOKEN_OPEN_BRACE;
    switch (parser.lhs.id) {
      case KW_ID:
        SetId(uint32_t(KeywordNumber(value.text)));
        break;
      case KW_NAME:
        SetName(TextOrWord(value.text));
        break;
      case KW_DESC:
        SetDescription(TextOrWord(value.text));
        break;
      case KW_COUNTRY:
        countryId = TagToId(value.text);
        break;
      case KW_PROVINCE:
        province = KeywordNumber(value.text);
        break;
      case KW_DATE:
      case KW_DEATHDATE:
        if (block) {
          CDate& date = parser.lhs.id == KW_DATE ? startDate : deathDate;
          // After -2 the date block is only partly read, so its rest is skipped before the next
          // statement.
          if (date.Read(parser) == -2 && parser.SkipBlock() != 0) return 0;
          continue;
        }
        break;
      case KW_OFFSET: {
        const int32_t days = KeywordNumber(value.text);
        // A negative number becomes 0; cast directly it would turn into a huge offset.
        offset = days > 0 ? uint32_t(days) : 0u;
        break;
      }
      // Accepted without effect, so that a block with this key does not end up in the default
      // case.
      case KW_STYLE:
        break;
      case KW_RANDOM:
        random = value.id == KW_YES;
        break;
      case KW_TRIGGER:
        if (block) {
          // The trigger receives the id read so far, so the id has to stand before the trigger in
          // the block.
          trigger_.eventId = eventId_;
          trigger_.Read(parser);
          continue;
        }
        break;
      case KW_ACTION_A:
      case KW_ACTION_B:
      case KW_ACTION_C:
      case KW_ACTION_D:
        if (block) {
          // The index relies on the four action keywords having consecutive numbers. A second
          // block for the same letter appends its commands but overwrites the name and chance.
          ReadAction(parser, actions_[parser.lhs.id - KW_ACTION_A]);
          continue;
        }
        break;
      default:
        return RejectStatement(parser, "unknown lhs in game-event");
    }
    if (!parser.SkipValueBlock()) break;
  }
  // The command checks need the country the event fires for: they run at firing.
  Finish(false);
  return 0;
}

int CGameEvent::ReadAction(CParser& parser, CCommandList& action) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) == 1) continue;
      return 0;
    }
    const CToken& value = parser.rhs;
    switch (parser.lhs.id) {
      case KW_AI_CHANCE:
        action.aiChance = uint32_t(KeywordNumber(value.text));
        break;
      case KW_NAME:
        action.name = TextOrWord(value.text);
        break;
      case KW_COMMAND:
        if (value.id == TOKEN_OPEN_BRACE) {
          auto command = std::make_unique<CEventCommand>();
          command->Read(parser);
          action.Commands().push_back(std::move(command));
          continue;
        }
        break;
      default:
        return RejectStatement(parser, "unknown lhs in command");
    }
    if (!parser.SkipValueBlock()) return 0;
  }
}

// Only empty fields are filled, so texts from the event file win and a repeated call changes
// nothing. The expansion hook sees the whole description before SetDescription cuts it, and is not
// applied to descriptions given in the file.
void CGameEvent::FillMissingTexts() {
  if (name_[0] == '\0') SetName(IdKeyText("EVENTNAME%d", eventId_));
  if (description_[0] == '\0') {
    std::string text = IdKeyText("EVENTDESC%d", eventId_);
    if (const auto& expand = KeywordEngineHooks().expandMasterCall) expand(text);
    SetDescription(text.c_str());
  }
}

void CGameEvent::Finish(bool checkCommands) {
  // A failed check leaves the texts as they are.
  if (checkCommands && !ValidateAllLists()) return;
  FillMissingTexts();
}

// --- Texts ---

std::string CGameEvent::GetActionText(uint32_t action) const {
  if (action >= ActionCount) return "";
  if (!actions_[action].name.empty()) return actions_[action].name;
  return IdKeyText("EVENTACT%d%c", eventId_, ActionLetters[action]);
}

// --- Dates ---

namespace {

// The date the given number of days after another, kept within the years a date can hold.
CDate DaysAfter(const CDate& date, int64_t days) {
  // The sum is made in 64 bits and clamped before narrowing, so a large offset lands on the last
  // day instead of overflowing.
  constexpr int64_t Last = int64_t(INT16_MAX) * CDate::MonthsPerYear * CDate::DaysPerMonth;
  int64_t number = int64_t(date.ToDayNumber()) + days;
  number = number < 0 ? 0 : number > Last ? Last : number;
  CDate result;
  result.SetFromDayNumber(int32_t(number));
  return result;
}

}  // namespace

// With a start on day 100 and an offset of 30, a death date on day 200 gives 200, while one on day
// 90 is ignored and gives 130.
CDate CGameEvent::GetDeadline() const {
  return deathDate.IsAfter(startDate) ? deathDate : DaysAfter(startDate, offset);
}

bool CGameEvent::IsBeforeDeathDate() const { return deathDate.IsAfter(EventHooks().Today()); }

void CGameEvent::RandomizeStartDate() {
  // An offset of 30 moves the start by 0 to 29 days. The zero check also prevents a remainder by
  // zero.
  if (offset != 0) startDate = DaysAfter(startDate, uint32_t(GameRandom().Next()) % offset);
}

CCountry* CGameEvent::GetProvinceOwner() const {
  // The default province of -1 fails the range check and yields no owner.
  const CProvince* where = province >= 0 && province <= MaxProvinceId ? GetProvince(province) : nullptr;
  return where ? where->GetOwner() : nullptr;
}

// --- Firing and running ---

int CGameEvent::HandleEvent(CQZEvent& event) {
  if (event.GetType() == CExecuteEventEvent::ExecuteType) return HandleExecute(event);
  if (event.GetType() == CExecuteEventEvent::SelectionType) return HandleSelection(event);
  return 3;
}

// Not a pure test: ValidateCommandList removes invalid commands from events that are not random,
// so an action may be empty afterwards.
bool CGameEvent::ValidateAllLists() {
  for (uint32_t i = 0; i < ActionCount; ++i)
    if (!ValidateCommandList(actions_[i])) {
      KeywordDebugPrint("CommandList %c is currently Invalid", ActionLetters[i]);
      return false;
    }
  return true;
}

int CGameEvent::HandleExecute(CQZEvent& event) {
  CExecuteEventPayload payload;
  if (!ReadPayload(event, payload)) return 3;
  // Without a live country there is nothing to fire for.
  CCountry* country = LiveCountryOf(payload.country);
  if (!country) return 3;
  currentCountry_ = country;
  // Seeding from the message starts the generator at the same point wherever the message is
  // handled. It must precede the resolving, which makes the random picks.
  GameRandom().Seed(payload.value);
  ResolveAllCommands();
  // Checked after resolving, since placeholders such as a random target have no real id until
  // then.
  if (!ValidateAllLists()) return 3;
  // Keeps the event out of random draws and lets HandleSelection accept a player's answer;
  // RunAction clears it.
  active = true;
  // A non-random event open to any country takes this branch whichever country it fires for, and
  // no computer choice is made then.
  if (IsLocal(country) || (countryId == 0 && !random)) {
    Finish(true);
    if (const auto& open = KeywordEngineHooks().openPopup) open(*this);
    return 3;
  }
  // Only the host chooses for the computer, so a single choice goes out to everyone.
  if (EventHooks().IsHostOrSinglePlayer() && country->IsComputerPlayed())
    BroadcastEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::SelectionType, GetId(), eventId_,
                                                        country->GetCountryId(), ChooseAction()));
  return 3;
}

uint32_t CGameEvent::ChooseAction() const {
  CRandom& random = GameRandom();
  // Without a chance for the first action, fixed weights of 85, 5, 5 and 5 apply. The last filled
  // action sets the total: with only the first two filled it is 90, so 0 to 84 picks the first and
  // 85 to 89 the second.
  if (actions_[0].aiChance == 0) {
    int total = 85;
    if (!actions_[1].IsEmpty()) total = 90;
    if (!actions_[2].IsEmpty()) total = 95;
    if (!actions_[3].IsEmpty()) total = 100;
    const int r = random.Next() % total;
    return r < 85 ? 0u : r < 90 ? 1u : r < 95 ? 2u : 3u;
  }
  // Chances of 60, 30 and 10 with r = 75: 75 is not below 60, the remaining 15 is below 30, so the
  // second action is chosen. Whatever the first three leave of 100 falls to the fourth, whose own
  // chance is not read.
  int64_t r = random.Next() % 100;
  for (uint32_t action = 0; action < 3; ++action) {
    if (r < int64_t(actions_[action].aiChance)) return action;
    r -= actions_[action].aiChance;
  }
  return 3;
}

int CGameEvent::HandleSelection(CQZEvent& event) {
  CExecuteEventPayload payload;
  if (!ReadPayload(event, payload)) return 3;
  CCountry* country = LiveCountryOf(payload.country);
  if (!country) return 3;
  // A peer's choice counts only while the event waits for that country's answer.
  if (event.senderPlayer != CQZEvent::NoSender && EventHooks().IsHostOrSinglePlayer() &&
      (!active || currentCountry_ != country)) {
    LogDebug("Choice for event %u from player %u refused: the event does not wait for it\n", eventId_,
             event.senderPlayer);
    return 3;
  }
  currentCountry_ = country;
  RunAction(payload.value);
  return 3;
}

void CGameEvent::RunAction(uint32_t choice) {
  // Cleared before the checks, so a refused choice also frees the event for later draws.
  active = false;
  // The choice comes from a message and must be checked before it indexes the actions.
  if (!ValidateAllLists() || choice >= ActionCount) return;
  const std::string actionText = GetActionText(choice);
  if (IsLocal(currentCountry_)) {
    char date[64] = {};
    FormatGameDate(date, sizeof date, EventHooks().Today());
    // If either of the first two actions is empty, the line leaves out the action's text.
    const std::string line = actions_[0].IsEmpty() || actions_[1].IsEmpty()
                                 ? FormatPattern(TextDatabase().GetText("EVENT_SIMPLE"), {date, name_})
                                 : FormatPattern(TextDatabase().GetText("EVENT_SELECTION"), {date, actionText, name_});
    if (const auto& add = KeywordEngineHooks().addMessage) add(line.c_str());
  }
  // The message line above is for any machine whose own country is concerned; the commands change
  // the game on the host alone.
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  if (const auto& execute = KeywordEngineHooks().executeCommands)
    execute(actions_[choice], currentCountry_, GetProvinceOwner());
}

// Nothing is run here: the choice takes effect when HandleSelection receives the message. Without
// a current country it goes out with country 0.
void CGameEvent::SendSelection(uint32_t choice) {
  const uint32_t country = currentCountry_ ? currentCountry_->GetCountryId() : 0;
  BroadcastEvent(
      std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::SelectionType, GetId(), eventId_, country, choice));
}
