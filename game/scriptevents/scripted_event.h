#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/registry.h"
#include "core/script_object.h"

class CConditionList;
class CEffectList;
class CEvaluationContext;
class CMeanTimeToHappen;
class CParser;
class CQZEvent;

// One event of an event file: its texts and picture, its trigger, its mean time to happen, the
// immediate effects and up to four actions. Registered under {18, id} once its id is read. When it fires
// it hears _CQZEVT_TRIGGER_EVENT_ on every machine, runs its immediate effects on the host and hands
// itself to the country concerned; the chosen action comes back as _CQZEVT_EXECUTE_EFFECT_EVENT_.
// Every operation that takes a context works on its own copy.
class CScriptedEvent : public CScriptObject, public CIdentifiedObject {
public:
  static constexpr uint16_t Kind = 18;
  static constexpr int32_t ActionSlots = 4;
  // The mean of an event without mean_time_to_happen.
  static constexpr float NoMeanDays = 720000.0f;

  // The scope (0..3) of the file's block keyword.
  explicit CScriptedEvent(uint32_t scope);
  ~CScriptedEvent() override;
  CScriptedEvent(const CScriptedEvent&) = delete;
  CScriptedEvent& operator=(const CScriptedEvent&) = delete;

  // One statement of the event block; answers 0 for every statement.
  int ReadField(CParser& parser) override;

  // The name read (formatted after a tag); without one the text of EVT_<id>_NAME.
  std::string GetName() const;
  // The text of ACTIONNAME<id><letter>, A for an index outside 0..3.
  std::string GetActionName(int32_t index) const;
  // The actions before the first missing one.
  int32_t GetActionCount() const;
  // The weight of the action for a computer player; 0 for a missing action.
  float GetActionWeight(int32_t index, CEvaluationContext context) const;
  // The explanation of the action, random choices as the host will make them (the generator is
  // reseeded from the context); empty for a missing action.
  std::string DescribeAction(int32_t index, CEvaluationContext context) const;
  // The explanation of the immediate block; the generator is not reseeded.
  std::string DescribeImmediate(CEvaluationContext context) const;
  // The immediate block, on the host only.
  void RunImmediate(CEvaluationContext context) const;
  // The action, after reseeding the generator from the context.
  void RunAction(int32_t index, CEvaluationContext context) const;

  // 0 when the trigger fails or there is no mean_time_to_happen; else the block's chance.
  double GetChance(const CEvaluationContext& context, int32_t step) const;
  float GetMeanDays() const;

  // _CQZEVT_TRIGGER_EVENT_ from the host, _CQZEVT_EXECUTE_EFFECT_EVENT_ made on the host; answers 3 for
  // those two types, 0 for any other.
  int HandleEvent(CQZEvent& event) override;

  uint32_t GetScope() const { return scope_; }
  const CConditionList* GetTrigger() const { return trigger_.get(); }
  const CMeanTimeToHappen* GetMeanTime() const { return meanTime_.get(); }
  const CEffectList* GetImmediate() const { return immediate_.get(); }
  const CEffectList* GetAction(int32_t index) const;
  const std::string& GetPicture() const { return picture_; }
  bool HasPicture() const { return hasPicture_; }
  bool IsMapEvent() const { return mapFlag_ != 0; }
  // The event id; 0 while none is read.
  uint32_t GetEventId() const { return GetId().kind == Kind ? GetId().id : 0; }

private:
  // The blocks prepared in their order, actions A to D then the immediate block, after the generator
  // is reseeded from the context.
  void PrepareAll(const CEvaluationContext& context) const;
  // The text of the tag statement: a province's name, or an advance's display name; false for none.
  bool TagText(CParser& parser, std::string& text) const;

  std::string picture_;
  bool hasPicture_ = false;
  std::string name_;
  bool hasName_ = false;
  uint8_t mapFlag_ = 0;
  uint32_t scope_;
  std::unique_ptr<CConditionList> trigger_;
  std::unique_ptr<CMeanTimeToHappen> meanTime_;
  std::unique_ptr<CEffectList> immediate_;
  std::unique_ptr<CEffectList> actions_[ActionSlots];
};

// Registers the effect catalogues and fills the slots of the scripted events: the event manager's, and
// the countries' (the computer player weighs the actions and posts its choice to the event manager).
void FillScriptedEventSlots();
