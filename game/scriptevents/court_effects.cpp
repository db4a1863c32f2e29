// The character effects that change who a character is and where he stands: death, leaving court,
// offices, friends and rivals, traits, new courtiers, claims, defection, independence and faith.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "character/character.h"
#include "character/claim.h"
#include "character/first_names.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "platform/random.h"
#include "scriptevents/condition_kinds.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/keyword_effects.h"

namespace {

// The destination sent for the keyword none, unless that target resolves to a character who has a
// country.
constexpr uint32_t NoneCountry = 1401;

// The character moves to the country (157), broadcast so that every machine moves him.
struct CChangeCountryPayload {
  CEventHeader header;
  uint32_t country;
  uint8_t moved;
};
// The offsets 20 and 24 and the size 28 fit a 20-byte header, a four-byte country, a one-byte
// moved and three bytes of padding. A field added to the payload or moved within it changes these
// numbers too.
class CChangeCountryEvent
    : public CWireEvent<CChangeCountryPayload, _CQZEVT_CHANGE_COUNTRY_, 28, ArgAt<&CChangeCountryPayload::country, 20>,
                        ArgAt<&CChangeCountryPayload::moved, 24>> {
public:
  using CWireEvent::CWireEvent;
};

std::string Format(const char* key, std::initializer_list<CFormatArg> args) {
  return FormatPattern(TextDatabase().GetText(key), args);
}

// A random target keyword draws from the generator at each call, so every effect here resolves its
// target just once per Execute or Describe. A second call in the same pass could name another
// character and would shift the draws of the effects after it. Callers test the result for null.
CCharacter* Resolve(const CEvaluationContext& context, uint32_t target) {
  return CCharacter::FromObjectId(ResolveEffectTarget(context, target));
}

// An effect that reads value = <keyword> into its target, clearing it at every statement first.
class CValueTargetEffect : public CEffect {
public:
  // Because each statement clears the target, value has to be the last statement of the block to
  // count; any statement after it sets target_ back to 0. The keyword is stored without a check,
  // and one that names nobody shows up only when it is resolved.
  int ReadField(CParser& parser) override {
    target_ = 0;
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    target_ = parser.rhs.id;
    return 0;
  }

protected:
  // The target when one is given, else the context's character.
  CCharacter* Concerned(const CEvaluationContext& context) const {
    // The context's character stands in only when no target was given. A target that was given but
    // resolves to nobody answers null, and the effect then does nothing instead of falling on the
    // context's character.
    return target_ ? Resolve(context, target_) : context.GetCharacter();
  }

  // The keyword's token id, 0 for none. CCreateCourtierEffect reads it as the kind of courtier and
  // does not resolve it to a character.
  uint32_t target_ = 0;
};

class CLeaveCourtEffect : public CValueTargetEffect {
public:
  void Execute(const CEvaluationContext& context) override {
    if (CCharacter* c = Concerned(context)) c->PostLeaveCourt();
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CCharacter* c = Concerned(context)) text += Format("EE_CHAR_LEAVE_COURT", {c->FormatDisplayName()});
  }
};

class CDeathEffect : public CValueTargetEffect {
public:
  void Execute(const CEvaluationContext& context) override {
    if (CCharacter* c = Concerned(context)) c->RequestDeath();
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CCharacter* c = Concerned(context)) text += Format("EE_CHAR_DEATH", {c->FormatDisplayName()});
  }
};

// Friendship or rivalry made or ended between the context's character and the other: the target, or
// the context's character himself without one.
class CRelationChangeEffect : public CValueTargetEffect {
public:
  // The subclasses differ only in the event number and the text key they pass here. Only the
  // pointer to the key is kept, so it must outlive the effect, as their string literals do.
  CRelationChangeEffect(uint32_t type, const char* key) : type_(type), key_(key) {}
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* self = context.GetCharacter();
    const CCharacter* other = Concerned(context);
    if (self && other)
      SendEvent(std::make_unique<CCharacterEvent4>(type_, CharacterReceiverId, self->GetId(), other->GetId()));
  }
  // The text names the other's country, so nothing is added when he has none, although Execute
  // sends the event even then.
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* self = context.GetCharacter();
    const CCharacter* other = Concerned(context);
    const CCountry* country = other ? other->GetCountry() : nullptr;
    if (self && country)
      text += Format(key_, {self->FormatDisplayName(), other->FormatDisplayName(), country->GetName()});
  }

private:
  uint32_t type_;
  const char* key_;
};
class CMakeFriendEffect : public CRelationChangeEffect {
public:
  CMakeFriendEffect() : CRelationChangeEffect(380, "EE_CHAR_MAKEFRIEND") {}
};
class CLoseFriendEffect : public CRelationChangeEffect {
public:
  CLoseFriendEffect() : CRelationChangeEffect(381, "EE_CHAR_LOSEFRIEND") {}
};
class CMakeRivalEffect : public CRelationChangeEffect {
public:
  CMakeRivalEffect() : CRelationChangeEffect(382, "EE_CHAR_MAKERIVAL") {}
};
class CLoseRivalEffect : public CRelationChangeEffect {
public:
  CLoseRivalEffect() : CRelationChangeEffect(383, "EE_CHAR_LOSERIVAL") {}
};

// An office for the context's character; the issuer sets the old holder back to courtier first.
class CCourtOfficeEffect : public CEffect {
public:
  // The position goes to Execute and the key to Describe, so the two must name the same office. As
  // only the pointer is kept, the key has to be a string that outlives the effect.
  CCourtOfficeEffect(uint32_t position, const char* key) : position_(position), key_(key) {}
  void Execute(const CEvaluationContext& context) override {
    if (CCharacter* c = context.GetCharacter()) c->PostChangeCourtPosition(position_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CCharacter* c = context.GetCharacter()) text += Format(key_, {c->FormatDisplayName()});
  }

private:
  uint32_t position_;
  const char* key_;
};
class CChancellorEffect : public CCourtOfficeEffect {
public:
  CChancellorEffect() : CCourtOfficeEffect(Court::Chancellor, "EE_CHAR_CHANCHELLOR") {}
};
class CStewardEffect : public CCourtOfficeEffect {
public:
  CStewardEffect() : CCourtOfficeEffect(Court::Steward, "EE_CHAR_STEWARD") {}
};
class CMarshalEffect : public CCourtOfficeEffect {
public:
  CMarshalEffect() : CCourtOfficeEffect(Court::Marshal, "EE_CHAR_MARSHAL") {}
};
class CSpymasterEffect : public CCourtOfficeEffect {
public:
  CSpymasterEffect() : CCourtOfficeEffect(Court::Spymaster, "EE_CHAR_SPYMASTER") {}
};
class CChaplainEffect : public CCourtOfficeEffect {
public:
  CChaplainEffect() : CCourtOfficeEffect(Court::Chaplain, "EE_CHAR_CHAPLAIN") {}
};

// A new courtier (or bastard) of the context's court: who he is is chosen while preparing.
class CCreateCourtierEffect : public CValueTargetEffect {
public:
  // Makes the choices once and keeps them in the members, so that Describe and Execute speak of
  // the same person. The name and kind are reset first because one effect object can be prepared
  // again, and a name left from the last time would stop the fallback at the end from choosing a
  // new one. Without a character the other members keep old values, which is harmless since
  // Execute and Describe then do nothing.
  void Prepare(const CEvaluationContext& context) override {
    name_.clear();
    type_ = 0;
    const CCharacter* c = context.GetCharacter();
    if (!c) return;
    culture_ = c->GetCulture();
    religion_ = c->GetReligion();
    CCountry* country = c->GetCountry();
    home_ = country ? country->capital : 0;
    // Translates the keyword into the kind number that the creation event carries. No value, or a
    // keyword not listed here, leaves 0, the plain courtier.
    switch (target_) {
      case KW_BASTARD:
        type_ = 7;
        break;
      case KW_STEWARD:
        type_ = 1;
        break;
      case KW_MARSHAL:
        type_ = 2;
        break;
      case KW_SPYMASTER:
        type_ = 3;
        break;
      case KW_CHANCELLOR:
        type_ = 4;
        break;
      case KW_CHAPLAIN:
        type_ = 5;
        break;
      case KW_ENEMY_DEFECTOR:
        type_ = 6;
        break;
      default:
        break;
    }
    if (type_ == 6 && c) {
      // The last war with an opponent decides who defects.
      for (const CCharacter* opponent : condition_kinds::Opponents(*c)) {
        // Each opponent overwrites the one before: with A and then B in the war list, name, home,
        // culture and religion all come from B. Leaving the loop early would change both the
        // result and the number of names chosen.
        name_ = RandomFirstName(opponent->GetCulture(), 0);
        const CCountry* theirs = opponent->GetCountry();
        home_ = theirs ? theirs->capital : 0;
        culture_ = opponent->GetCulture();
        religion_ = opponent->GetReligion();
      }
    }
    // Reached with an empty name by every kind but the defector, and by a defector when there is
    // no opponent; he then gets the culture, religion and capital of the context's own court while
    // his kind stays 6.
    if (name_.empty()) name_ = RandomFirstName(culture_, 0);
  }
  // Sends what Prepare stored, so Prepare has to run first with the same context; without it the
  // name is empty and the kind 0. A character without a country still gets his courtier, with the
  // null id as the country.
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    const CCountry* country = c ? c->GetCountry() : nullptr;
    if (!c) return;
    auto event = std::make_unique<CCharacterCreationEvent>(CharacterReceiverId);
    CCharacterCreationPayload& data = event->GetData();
    data.country = country ? country->GetId() : NullObjectId;
    // Drawn by the sender and carried in the event, so that receivers work from one number instead
    // of drawing their own.
    data.seed = uint32_t(GameRandom().Next());
    data.passedOn = home_;
    data.female = 0;
    data.kind = type_;
    data.religion = religion_;
    data.culture = culture_;
    // The id is allocated before the event is sent and travels in it, which gives the new
    // character one id wherever the event is handled.
    NewDynamicId(data.character);
    data.parent = c->GetId();
    // The first name is cut to fit its field and always ends inside it.
    const size_t length = std::min(name_.size(), CCharacterCreationPayload::NameSize - 1);
    // Clearing the whole field supplies the closing zero, as at most NameSize - 1 bytes are copied
    // over it, and keeps stray memory out of the message. With a field of 16, a name of 20 bytes
    // would keep its first 15.
    std::memset(data.name, 0, sizeof data.name);
    std::memcpy(data.name, name_.data(), length);
    SendEvent(std::move(event));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    // Only the bastard has a text of his own; the office holders and the defector share the
    // courtier's.
    if (const CCharacter* c = context.GetCharacter())
      text += Format(target_ == KW_BASTARD ? "EE_CHAR_CREATE_BASTARD" : "EE_CHAR_CREATE_COURTIER",
                     {name_, c->FormatDisplayName()});
  }

private:
  std::string name_;
  uint32_t type_ = 0;
  // The capital of the court the newcomer comes from, 0 when there is no country; sent in the
  // field passedOn.
  uint32_t home_ = 0;
  uint32_t culture_ = 0;
  uint32_t religion_ = 0;
};

// A trait gained or lost by the target, or by the context's character.
class CTraitChangeEffect : public CTraitEffect {
public:
  // The base CTraitEffect reads the trait and the target; the subclasses add only the event type
  // and text key.
  CTraitChangeEffect(uint32_t type, const char* key) : type_(type), key_(key) {}
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = Concerned(context);
    // trait_ equals TraitCount until a known trait has been read, so a block without one sends
    // nothing. Describe makes the same test before it looks the trait up.
    if (c && trait_ < TraitCount)
      SendEvent(std::make_unique<CTraitEvent>(type_, CharacterReceiverId, trait_, c->GetId()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = Concerned(context);
    const CTrait* trait = trait_ < TraitCount ? ::GetTrait(trait_) : nullptr;
    if (c && trait) text += Format(key_, {c->FormatDisplayName(), trait->GetNameText()});
  }

private:
  // The same rule as in CValueTargetEffect, repeated because this class has another base.
  // CTraitEffect does not clear target_ at each statement, so for and value may stand in either
  // order.
  CCharacter* Concerned(const CEvaluationContext& context) const {
    return target_ ? Resolve(context, target_) : context.GetCharacter();
  }

  uint32_t type_;
  const char* key_;
};
class CAddTraitEffect : public CTraitChangeEffect {
public:
  CAddTraitEffect() : CTraitChangeEffect(_CQZEVT_ADD_TRAIT_, "EE_CHAR_GAIN_TRAIT") {}
};
class CRemoveTraitEffect : public CTraitChangeEffect {
public:
  CRemoveTraitEffect() : CTraitChangeEffect(_CQZEVT_REMOVE_TRAIT_, "EE_CHAR_LOSE_TRAIT") {}
};

// The context's character claims the main title of the target; not the papacy or a knight order.
class CAddTitleClaimEffect : public CValueTargetEffect {
public:
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* claimant = context.GetCharacter();
    const CTitle* title = Claimed(context);
    if (!claimant || !title) return;
    // The claim's id is allocated only after both checks, so that an effect with nothing to claim
    // uses up no id.
    CObjectId claim;
    NewDynamicId(claim);
    SendEvent(std::make_unique<CCreateClaimEvent>(CharacterReceiverId, claimant->GetId(), title->GetId(), claim));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (context.GetCharacter())
      if (const CTitle* title = Claimed(context))
        text += Format("EE_CHAR_ADD_CLAIM_TITLE", {GetCountryShortName(title->GetId())});
  }

private:
  const CTitle* Claimed(const CEvaluationContext& context) const {
    // Here a block without a target does not fall back on the context's character, who would
    // otherwise claim his own title.
    const CCharacter* holder = target_ ? Resolve(context, target_) : nullptr;
    const CTitle* title = holder ? holder->GetPrimaryTitle() : nullptr;
    return title && !title->IsPapacyOrKnightOrder() ? title : nullptr;
  }
};

// The context's character drops his oldest claim (the first of equally old ones, by whole years).
class CRemoveClaimEffect : public CEffect {
public:
  void Execute(const CEvaluationContext& context) override {
    CCharacter* c = context.GetCharacter();
    if (const CClaim* claim = c ? Oldest(*c) : nullptr) c->PostLoseClaim(*claim);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    const CClaim* claim = c ? Oldest(*c) : nullptr;
    const CTitle* title = claim ? claim->GetTitle() : nullptr;
    if (title) text += Format("EE_CHAR_LOSE_CLAIM", {c->FormatDisplayName(), title->FormatHolderTitle(c)});
  }

private:
  // The visitor answers false throughout, which turns AnyOf into a walk over all live claims. The
  // test for a null best lets a first claim of 0 years in, and the strict comparison keeps the
  // earlier of two equals: ages 3, 7 and 7 give the second claim. Claims that no longer resolve
  // are passed over.
  static const CClaim* Oldest(const CCharacter& c) {
    const CClaim* best = nullptr;
    int32_t bestYears = 0;
    condition_kinds::AnyOf(c.GetClaims(), [&](const CObjectId& id) {
      const CClaim* claim = CClaim::FromObjectId(id);
      if (!claim) return false;
      const int32_t years = claim->GetAge().year;
      if (!best || years > bestYears) {
        best = claim;
        bestYears = years;
      }
      return false;
    });
    return best;
  }
};

// The context's character moves to the target's country, or to NONE for value = none.
class CCourtierDefectEffect : public CEffect {
public:
  // Takes the target from value or for alike, and reports a token that is no keyword. Each
  // statement clears the target first, so the one that names it has to come last.
  int ReadField(CParser& parser) override {
    target_ = 0;
    if (parser.lhs.id != KW_VALUE && parser.lhs.id != KW_FOR) return CEffect::ReadField(parser);
    ReadEffectTarget(parser, target_);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    // A destination of 0 means no move. The keyword none begins with NoneCountry and any other
    // with 0; a resolved character's country then replaces either. A target who resolves but has
    // no country therefore moves nobody.
    uint32_t destination = target_ == KW_NONE ? NoneCountry : 0;
    const CCharacter* other = target_ ? Resolve(context, target_) : nullptr;
    if (const CCountry* country = other ? other->GetCountry() : nullptr) destination = country->GetCountryId();
    if (c && destination) BroadcastEvent(std::make_unique<CChangeCountryEvent>(c->GetId(), destination, uint8_t(1)));
  }
  // The text needs the country of a resolved character, so a move to NoneCountry is made without
  // one.
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    const CCharacter* other = target_ ? Resolve(context, target_) : nullptr;
    const CCountry* country = other ? other->GetCountry() : nullptr;
    if (c && country) text += Format("EE_CHAR_COURTIER_DEFECT", {c->FormatDisplayName(), country->GetName()});
  }

private:
  uint32_t target_ = 0;
};

// The context's character breaks free of his liege, who keeps a claim on each of his titles.
class CIndependenceEffect : public CEffect {
public:
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    if (!c) return;
    // Read before the independence event goes out, since handling that event may take the liege
    // away, and with him the receiver of the claims.
    const CCharacter* liege = c->GetLiege();
    SendEvent(std::make_unique<CCharacterIdEvent>(_CQZEVT_INDEPENDENCE_, CharacterReceiverId, c->GetId()));
    if (!liege) return;
    // Also a plain walk, as the visitor answers false throughout. Each title gets a claim with its
    // own id: a vassal with three titles sends one independence event and three claim events.
    condition_kinds::AnyOf(c->GetTitles(), [&](CTitle* title) {
      if (!title) return false;
      CObjectId claim;
      NewDynamicId(claim);
      SendEvent(std::make_unique<CCreateClaimEvent>(CharacterReceiverId, liege->GetId(), title->GetId(), claim));
      return false;
    });
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CCharacter* c = context.GetCharacter()) text += Format("EE_CHAR_INDEPENDENCE", {c->FormatDisplayName()});
  }
};

// The context's character takes the faith of his realm: his liege's liege's, his liege's, or without a
// liege that of his country's top liege's ruler.
class CSetToRealmReligionEffect : public CEffect {
public:
  // Settles the faith once for both Describe and Execute, starting from RELIGION_UNKNOWN so that
  // nothing is left from an earlier preparation. A character with a liege never reaches the
  // country lookup below, whatever the liege's faith is.
  void Prepare(const CEvaluationContext& context) override {
    religion_ = RELIGION_UNKNOWN;
    const CCharacter* c = context.GetCharacter();
    if (!c) return;
    if (const CCharacter* upper = condition_kinds::UpperLiege(*c)) {
      religion_ = upper->GetReligion();
      return;
    }
    CCountry* country = c->GetCountry();
    CCountry* top = country ? country->GetTopLiege() : nullptr;
    if (const CCharacter* ruler = top ? top->GetRuler() : nullptr) religion_ = ruler->GetReligion();
  }
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    // RELIGION_UNKNOWN means that no liege or ruler was found, and then no event is sent. There is
    // no comparison with the present faith, so a character who already shares it gets the event as
    // well.
    if (c && religion_ != RELIGION_UNKNOWN)
      SendEvent(std::make_unique<CCharacterReligionEvent>(CharacterReceiverId, religion_, c->GetId()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    if (c && religion_ != RELIGION_UNKNOWN)
      text += Format("EE_CHAR_SET_TO_REALM_RELIGION",
                     {c->FormatDisplayName(), c->GetPossessivePronounText(), ReligionDisplayName(int32_t(religion_))});
  }

private:
  uint32_t religion_ = RELIGION_UNKNOWN;
};

}  // namespace

// Has to run before event files are read, because CreateEffect answers null for a keyword without
// a maker. Calling it again only puts the same makers back. The keywords here follow type; steward
// or marshal as a value of create_courtier is looked up in that effect instead.
void RegisterCourtEffects() {
  const struct {
    uint32_t keyword;
    EffectMaker maker;
  } makers[] = {
      {KW_LEAVE_COURT, MakeEffect<CLeaveCourtEffect>},
      {KW_DEATH, MakeEffect<CDeathEffect>},
      {KW_MAKE_FRIEND, MakeEffect<CMakeFriendEffect>},
      {KW_LOSE_FRIEND, MakeEffect<CLoseFriendEffect>},
      {KW_MAKE_RIVAL, MakeEffect<CMakeRivalEffect>},
      {KW_LOSE_RIVAL, MakeEffect<CLoseRivalEffect>},
      {KW_STEWARD, MakeEffect<CStewardEffect>},
      {KW_MARSHAL, MakeEffect<CMarshalEffect>},
      {KW_SPYMASTER, MakeEffect<CSpymasterEffect>},
      {KW_CHAPLAIN, MakeEffect<CChaplainEffect>},
      {KW_CHANCELLOR, MakeEffect<CChancellorEffect>},
      {KW_CREATE_COURTIER, MakeEffect<CCreateCourtierEffect>},
      {KW_ADD_TRAIT, MakeEffect<CAddTraitEffect>},
      {KW_REMOVE_TRAIT, MakeEffect<CRemoveTraitEffect>},
      {KW_ADD_TITLE_CLAIM, MakeEffect<CAddTitleClaimEffect>},
      {KW_REMOVE_CLAIM, MakeEffect<CRemoveClaimEffect>},
      {KW_COURTIER_DEFECT, MakeEffect<CCourtierDefectEffect>},
      {KW_INDEPENDENCE, MakeEffect<CIndependenceEffect>},
      {KW_SET_TO_REALM_RELIGION, MakeEffect<CSetToRealmReligionEffect>},
  };
  for (const auto& m : makers) RegisterEffectMaker(SCOPE_CHARACTER, m.keyword, m.maker);
}
