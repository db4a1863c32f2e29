#pragma once

// The shapes the keyword conditions of the character, province and pair scopes come in, shared by
// their source files: a test of the context's subject, alone or against a value read by one of the
// value readers. Only the condition sources include this.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/parser.h"
#include "core/token.h"
#include "scriptevents/condition.h"
#include "scriptevents/evaluation_context.h"

class CCharacter;
class CCountry;
class CEffectSet;
class CLawSet;
class CProvince;
class CUnit;

namespace condition_kinds {

// The highest province id of the map that files may name.
inline constexpr int32_t LastProvinceId = 1003;

// Calls visit for every live element of the list in list order until it answers true; answers whether
// one did.
template <class T, class Visit>
bool AnyOf(const CList<T>& list, Visit visit) {
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && visit(it.GetElement())) return true;
  return false;
}
template <class T>
int32_t LiveCount(const CList<T>& list) {
  int32_t n = 0;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) n += it.GetNode()->deleted ? 0 : 1;
  return n;
}

// The liege, or the liege's liege when the liege has one: whose faith a vassal is measured by. Null
// without a liege.
CCharacter* UpperLiege(const CCharacter& c);
// The opponents of c in the wars of his country, in war list order: in each war the defender when c
// attacks, otherwise the attacker; those that resolve.
std::vector<CCharacter*> Opponents(const CCharacter& c);

// The unit of the division the character leads; null when he leads none.
CUnit* CommandedUnit(const CCharacter& c);

// Every law of the set is in force in the country; false without a country.
bool HasAllLaws(const CCountry* country, const CLawSet& set);
// The province has every effect of the set; false without a province.
bool HasAllEffects(const CProvince* province, const CEffectSet& set);

// A reader of value = <...> into an i32; it may leave the value as it was.
using ValueReader = void (*)(CParser& parser, int32_t& value);

void ReadInteger(CParser& parser, int32_t& value);
void ReadReligion(CParser& parser, int32_t& value);
void ReadCulture(CParser& parser, int32_t& value);
void ReadTrait(CParser& parser, int32_t& value);
void ReadRegion(CParser& parser, int32_t& value);
void ReadTag(CParser& parser, int32_t& value);
void ReadAdvance(CParser& parser, int32_t& value);
void ReadGender(CParser& parser, int32_t& value);
void ReadGovernment(CParser& parser, int32_t& value);
void ReadTerrain(CParser& parser, int32_t& value);

// The subject of the scope: the context's character or province. Null when the context has none.
template <class Subject>
Subject* SubjectOf(const CEvaluationContext& context);
template <>
CCharacter* SubjectOf<CCharacter>(const CEvaluationContext& context);
template <>
CProvince* SubjectOf<CProvince>(const CEvaluationContext& context);

// A test of the subject alone; false without a subject.
template <class Subject, bool (*Test)(Subject&, const CEvaluationContext&)>
class CSubjectTest : public CCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    Subject* subject = SubjectOf<Subject>(context);
    return subject && Test(*subject, context);
  }
};

// A test of the subject against an i32 read by the reader; false without a subject.
template <class Subject, ValueReader Reader, bool (*Test)(Subject&, int32_t)>
class CSubjectValueTest : public CCondition {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
    Reader(parser, value_);
    return 0;
  }
  bool Evaluate(const CEvaluationContext& context) const override {
    Subject* subject = SubjectOf<Subject>(context);
    return subject && Test(*subject, value_);
  }

protected:
  int32_t value_ = 0;
};

// A test of the subject against a number (f32); false without a subject.
template <class Subject, bool (*Test)(Subject&, float, const CEvaluationContext&)>
class CSubjectNumberTest : public CFloatCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    Subject* subject = SubjectOf<Subject>(context);
    return subject && Test(*subject, value_, context);
  }
};

// A test of the subject against a set read from value = { <keyword> = yes ... } by the set's own
// reader; false without a subject.
template <class Subject, class Set, bool (*Test)(Subject&, const Set&)>
class CSubjectSetTest : public CCondition {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
    if (parser.rhs.id == TOKEN_OPEN_BRACE) set_.Read(parser);
    return 0;
  }
  bool Evaluate(const CEvaluationContext& context) const override {
    Subject* subject = SubjectOf<Subject>(context);
    return subject && Test(*subject, set_);
  }

protected:
  Set set_;
};

template <class T>
std::unique_ptr<CCondition> Make(uint32_t) {
  return std::make_unique<T>();
}

}  // namespace condition_kinds
