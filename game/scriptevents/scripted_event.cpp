/*
 * Reads one scripted event from its block, answers for its texts, weights and chances, and carries
 * it out once it fires. ReadField fills the optional parts, and each later step accepts that a
 * part may be absent. A firing arrives in HandleEvent, which evaluates the trigger, prepares the
 * blocks, runs the immediate one and hands the event to the country; the chosen action comes back
 * later as a second event with its own context. The random generator is shared by the whole game,
 * so the points where it is reseeded from the context, and the order of draws after them, decide
 * the outcome.
 */
#include "scriptevents/scripted_event.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "map/advance.h"
#include "map/province.h"
#include "platform/random.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/condition.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword_conditions.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event_messages.h"

namespace {

constexpr const char* ActionLetters[CScriptedEvent::ActionSlots] = {"A", "B", "C", "D"};

// A trigger comes only from the host: on the host it is made here, on a client it was received from
// the host. Anything else (a peer's forgery, an echo) is dropped.
bool IsFromHost(const CQZEvent& event) {
  // On the host a trigger that carries any sender is dropped. On a client one without a sender is
  // dropped, and so is every trigger while the sessionHostPlayer hook is unfilled.
  const CEventHooks& hooks = EventHooks();
  if (hooks.IsHostOrSinglePlayer()) return event.senderPlayer == CQZEvent::NoSender;
  return event.senderPlayer != CQZEvent::NoSender && hooks.sessionHostPlayer &&
         event.senderPlayer == hooks.sessionHostPlayer();
}

// An action is run only by the host, for an order it made itself.
bool IsMadeOnHost(const CQZEvent& event) {
  return event.senderPlayer == CQZEvent::NoSender && EventHooks().IsHostOrSinglePlayer();
}

}  // namespace

CScriptedEvent::CScriptedEvent(uint32_t scope) : scope_(scope) {}
// Defined here because the header only declares the types held by the unique pointers, and
// destroying them needs the complete types.
CScriptedEvent::~CScriptedEvent() = default;

const CEffectList* CScriptedEvent::GetAction(int32_t index) const {
  return index >= 0 && index < ActionSlots ? actions_[index].get() : nullptr;
}

// A number names a province and any other word is looked up as an advance. Only a number outside 1
// to 1003 is reported; a province or advance that is not found just gives false and leaves the
// text alone.
bool CScriptedEvent::TagText(CParser& parser, std::string& text) const {
  if (parser.rhs.id == TOKEN_NUMBER) {
    const int32_t id = int32_t(std::atoi(parser.rhs.text));
    if (id < 1 || id > 1003) {
      parser.ReportError("illegal province id (event tag)");
      return false;
    }
    const CProvince* province = GetProvince(id);
    if (!province) return false;
    text = province->GetName();
    return true;
  }
  const CAdvance* advance = GetAdvance(AdvanceIndexFromToken(parser.rhs.id));
  if (!advance) return false;
  text = advance->GetName();
  return true;
}

int CScriptedEvent::ReadField(CParser& parser) {
  const uint32_t key = parser.lhs.id;
  const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
  switch (key) {
    case KW_ID:
      // From here on the event can be found by its id, and GetEventId, on which the default text
      // keys are built, stops answering 0.
      RegisterAs(Kind, uint32_t(std::atoi(parser.rhs.text)));
      return 0;
    case KW_NAME:
      name_ = parser.rhs.text;
      hasName_ = true;
      return 0;
    case KW_PICTURE:
      picture_ = parser.rhs.text;
      hasPicture_ = true;
      return 0;
    case KW_TAG: {
      std::string text;
      // The name read so far serves as a text key whose pattern receives the tag's text, so name
      // has to come before tag. A tag read first changes nothing, though a bad province id in it
      // is still reported.
      if (TagText(parser, text) && hasName_) name_ = FormatPattern(TextDatabase().GetText(name_.c_str()), {text});
      return 0;
    }
    case KW_MAP:
      mapFlag_ = 1;
      return 0;
    case KW_TRIGGER:
      // Without an opening brace the statement leaves the switch and goes to the base class. A
      // second block of the same kind replaces the first, as with the other blocks below.
      if (!block) break;
      trigger_ = std::make_unique<CConditionList>(scope_);
      trigger_->ReadBlock(parser);
      return 0;
    case KW_MEAN_TIME_TO_HAPPEN:
      if (!block) break;
      meanTime_ = std::make_unique<CMeanTimeToHappen>(scope_);
      meanTime_->ReadBlock(parser);
      return 0;
    case KW_IMMIDIATE:
      if (!block) break;
      immediate_ = std::make_unique<CEffectList>(scope_);
      immediate_->ReadBlock(parser);
      return 0;
    case KW_ACTION_A:
    case KW_ACTION_B:
    case KW_ACTION_C:
    case KW_ACTION_D: {
      if (!block) break;
      // Relies on the four action keywords having consecutive ids, in the order A to D.
      auto& action = actions_[key - KW_ACTION_A];
      action = std::make_unique<CEffectList>(scope_);
      action->ReadBlock(parser);
      return 0;
    }
    default:
      break;
  }
  CScriptObject::ReadField(parser);
  return 0;
}

std::string CScriptedEvent::GetName() const {
  if (hasName_) return name_;
  std::string key;
  AppendFormatted(key, "EVT_%u_NAME", unsigned(GetEventId()));
  return TextDatabase().GetText(key.c_str());
}

std::string CScriptedEvent::GetActionName(int32_t index) const {
  const char* letter = index >= 0 && index < ActionSlots ? ActionLetters[index] : ActionLetters[0];
  std::string key;
  AppendFormatted(key, "ACTIONNAME%u%s", unsigned(GetEventId()), letter);
  return TextDatabase().GetText(key.c_str());
}

// With actions A, B and D the count is 2, since it stops at the missing C; D can still be reached
// through GetAction(3).
int32_t CScriptedEvent::GetActionCount() const {
  int32_t count = 0;
  while (count < ActionSlots && actions_[count]) ++count;
  return count;
}

float CScriptedEvent::GetActionWeight(int32_t index, CEvaluationContext context) const {
  const CEffectList* action = GetAction(index);
  return action ? action->Weight(context) : 0.0f;
}

std::string CScriptedEvent::DescribeAction(int32_t index, CEvaluationContext context) const {
  // Reseeding and then advancing by the index repeats the steps of RunAction. Both must stay
  // alike, or the text would be built on other draws than that run.
  GameRandom().Seed(context.GetSeed());
  std::string text;
  if (CEffectList* action = index >= 0 && index < ActionSlots ? actions_[index].get() : nullptr) {
    context.AdvanceSeed(index);
    action->Describe(text, context);
  }
  return text;
}

std::string CScriptedEvent::DescribeImmediate(CEvaluationContext context) const {
  std::string text;
  if (immediate_) {
    // The immediate block advances by -1, a step outside the action indices 0 to 3. RunImmediate
    // uses the same value, so text and execution start from the same context seed.
    context.AdvanceSeed(-1);
    immediate_->Describe(text, context);
  }
  return text;
}

void CScriptedEvent::RunImmediate(CEvaluationContext context) const {
  if (!immediate_ || !EventHooks().IsHostOrSinglePlayer()) return;
  context.AdvanceSeed(-1);
  immediate_->Execute(context);
}

void CScriptedEvent::RunAction(int32_t index, CEvaluationContext context) const {
  // Done before the index is checked, so a call for a missing action still resets the shared
  // generator.
  GameRandom().Seed(context.GetSeed());
  if (index < 0 || index >= ActionSlots || !actions_[index]) return;
  context.AdvanceSeed(index);
  actions_[index]->Execute(context);
}

// A missing trigger counts as passed. An event without a mean time gets 0 even when its trigger
// holds, so chance alone never fires it.
double CScriptedEvent::GetChance(const CEvaluationContext& context, int32_t step) const {
  if (trigger_ && !trigger_->Evaluate(context)) return 0.0;
  return meanTime_ ? meanTime_->GetChance(context, step) : 0.0;
}

float CScriptedEvent::GetMeanDays() const { return meanTime_ ? meanTime_->GetMeanDays() : NoMeanDays; }

// All blocks draw from one sequence after the reseeding, so changing their order would shift the
// draws of those that follow. HandleEvent calls this in both branches before it executes anything.
void CScriptedEvent::PrepareAll(const CEvaluationContext& context) const {
  GameRandom().Seed(context.GetSeed());
  for (const auto& action : actions_)
    if (action) action->Prepare(context);
  if (immediate_) immediate_->Prepare(context);
}

int CScriptedEvent::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  if (type == CTriggerEvent::Type) {
    // The size is checked before the context is read from its offset in the raw payload. A dropped
    // event is still answered with 3, as a handled one is.
    if (!IsFromHost(event) || event.GetSize() < sizeof(CTriggerEventPayload)) return 3;
    // Not const: conditions write the saved target into their root, this context.
    CEvaluationContext context(event.GetPayload() + offsetof(CTriggerEventPayload, context));
    CCountry* country = context.GetCountry();
    if (!country) return 3;
    // Evaluated again for what it leaves in the saved target; the answer does not matter.
    if (trigger_) (void)trigger_->Evaluate(context);
    PrepareAll(context);
    RunImmediate(context);
    // Only a choice that answers this firing is carried out.
    if (CEventManager* manager = GetEventManager(); manager && EventHooks().IsHostOrSinglePlayer())
      manager->NoteFired(*this, context, country->GetCountryId());
    // Comes after the firing has been noted with the manager, so a choice made in answer to this
    // call finds it on record.
    country->OnScriptedEventHook(this, context);
    return 3;
  }
  if (type == CExecuteEffectEvent::Type) {
    if (!IsMadeOnHost(event) || event.GetSize() < sizeof(CExecuteEffectPayload)) return 3;
    uint32_t action = 0;
    // Copied bytewise because the payload is raw memory with no promise of alignment for the
    // number.
    std::memcpy(&action, event.GetPayload() + offsetof(CExecuteEffectPayload, action), sizeof(action));
    CEvaluationContext context(event.GetPayload() + offsetof(CExecuteEffectPayload, context));
    // This context is a new object built from the order, so the trigger must run again to set the
    // saved target before the blocks are prepared. Its answer is dropped: the chosen action is
    // carried out even if the trigger no longer holds.
    if (trigger_) (void)trigger_->Evaluate(context);
    PrepareAll(context);
    if (action < uint32_t(ActionSlots) && actions_[action]) actions_[action]->Execute(context);
    return 3;
  }
  return 0;
}

void FillScriptedEventSlots() {
  RegisterKeywordConditions();
  RegisterCourtEffects();
  RegisterProvinceEffects();
  RegisterRealmEffects();
  RegisterCharacterValueEffects();
  RegisterRandomEffects();
  FillEventManagerSlots();
  CCountryHooks& hooks = CountryHooks();
  // The two hooks take option and context in opposite order. This one only weighs an option, while
  // selectEffect posts the choice as an event and runs no action itself.
  hooks.scriptedEventWeight = [](CScriptedEvent& event, const CEvaluationContext& context, int32_t option) {
    return event.GetActionWeight(option, context);
  };
  hooks.selectEffect = [](CScriptedEvent& event, int32_t option, const CEvaluationContext& context) {
    SendEvent(std::make_unique<CSelectEffectEvent>(event.GetId(), uint32_t(option), context));
  };
}
