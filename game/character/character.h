#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "character/attributes.h"
#include "character/trait.h"
#include "core/date.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/saveable.h"
#include "core/score_triple.h"

class CCharacterSummary;
class CClaim;
class CCountry;
class CParser;
class CQZEvent;
class CRelation;
class CSaveNode;
class CTitle;
class CWar;

// Character handles are {10, id}. Two handles stand for characters nobody plays: the anonymous soldier
// leads unnamed troops, the built-in ruler rules the country NONE.
namespace ObjectKind {
inline constexpr uint16_t Character = 10;
}
inline constexpr CObjectId AnonymousSoldierId{ObjectKind::Character, -2};
inline constexpr CObjectId NoneRulerId{ObjectKind::Character, -3};

// An answer a record keeps (its fields and an epoch, 0 for none kept) that a copy of the record does
// not take over: the copy asks afresh.
template <class Kept>
struct CNotCopied : Kept {
  CNotCopied() = default;
  CNotCopied(const CNotCopied&) : Kept() {}
  CNotCopied& operator=(const CNotCopied&) {
    this->epoch = 0;
    return *this;
  }
};

// One person of the game: ruler, heir, courtier, commander, spouse, child, claimant or pope. Registered
// under its handle; the lists are its own, not the objects their pointers name.
class alignas(64) CCharacter : public CSaveable, public CIdentifiedObject {
public:
  CCharacter();
  ~CCharacter() override;
  CCharacter(const CCharacter&) = delete;
  CCharacter& operator=(const CCharacter&) = delete;

  // The character block; null until the block writer comes.
  CSaveNode* Write() const override;
  virtual void Unused(int) {}
  // Reads the character block; answers 0, or -2 at a key it does not know.
  virtual int Read(CParser& parser);
  virtual void SetLoyalty(float value);  // kept within 0..1
  virtual void AddLoyalty(float amount);
  virtual float GetLoyalty() const;
  virtual float GetOpinionOf(const CCharacter& other) const;
  virtual int OnTimerDay(CQZEvent& event);
  virtual int OnImpregnation(CQZEvent& event);
  virtual int OnBirth(CQZEvent& event);
  virtual int OnCharacterCreation(CQZEvent& event);
  virtual int OnDeath(CQZEvent& event);
  virtual int OnInherit(CQZEvent& event);
  virtual int OnScoreChange(CQZEvent& event);
  virtual int OnAddTrait(CQZEvent& event);
  virtual int OnRemoveTrait(CQZEvent& event);
  virtual int OnCreateClaim(CQZEvent& event);
  virtual int OnLoseClaim(CQZEvent& event);
  virtual int OnSetReligion(CQZEvent& event);
  virtual int OnIndependence();
  virtual int OnLeaveCourt();
  virtual int OnDeathInChildbirth();
  virtual int OnMiscarriage();
  virtual int OnSetPeace(CQZEvent& event);

  // Chooses the operation by the event's type; answers its answer, 0 for any other type.
  int HandleEvent(CQZEvent& event) override;
  // As any registered object's; besides, a handle that leaves, or one that may now answer another
  // record, moves the kin epoch (see KinHandlesMoved).
  bool Register(const CObjectId& id) override;
  bool Unregister() override;
  // The first day after `today` on which his day (OnTimerDay, as run on the deciding side) may do or
  // draw anything, so long as nothing it reads of him changes; today + 1 when that cannot be told.
  // Asked once his day has run. Every writer of what it reads tells WakeCharacterDay (quiet_days.h).
  int32_t QuietUntil(int32_t today) const;

  // The anonymous soldier or the built-in ruler (kind and id both compared).
  bool IsPlaceholder() const;

  // --- Command ---
  // The placeholders never command: the setters leave them alone and the getter answers the null handle.
  bool IsCommanding() const { return !IsPlaceholder() && !commandedDivision.IsNull(); }
  CObjectId GetCommandedUnit() const { return IsPlaceholder() ? NullObjectId : commandedDivision; }
  void SetCommandedUnit(const CObjectId& division) {
    if (!IsPlaceholder()) commandedDivision = division;
  }
  void ClearCommandedUnit() { SetCommandedUnit(NullObjectId); }
  // A man older than 15, alive, without plague, leprosy, pneumonia or realm duress: one a province may
  // give a division to lead.
  bool CanLeadTroops();
  // A realm holds one alliance.
  static constexpr uint32_t GetMaxAlliances() { return 1; }
  // The record of the handle, null when it resolves to no character.
  static CCharacter* FromObjectId(const CObjectId& id);

  // --- Attributes and traits ---
  // Effective = base + the traits' modifiers, none below 0; the base is never clamped.
  void RecomputeAttributes();
  CAttributes GetAttributes() const { return effectiveAttributes; }
  const CAttributes& GetBaseAttributes() const { return baseAttributes; }
  void SetBaseAttributes(const CAttributes& attributes) { baseAttributes = attributes; }
  void GainTrait(uint32_t traitId);
  void LoseTrait(uint32_t traitId);
  bool HasTrait(uint32_t traitId) const { return traits.Has(traitId); }
  CTraitSet GetTraits() const { return traits; }
  // Replaces the set; the effective attributes are left as they were.
  void SetTraits(const CTraitSet& set);

  // --- Feudal links and queries ---
  // The live country of countryIndex; null for 0 or a country that does not exist.
  CCountry* GetCountry() const;
  uint32_t GetCountryIndex() const { return countryIndex; }
  // The country index alone, nothing else moves (a tag change renumbers its people).
  void SetCountryIndex(uint32_t id);
  // The top liege country of his country.
  CCountry* GetRealmCountry() const;
  // The first held title; null without titles.
  CTitle* GetPrimaryTitle() const;
  // The current holder of his main title's holder liege title; null without titles, when that is title 0
  // or vacant. Never the character himself.
  CCharacter* GetLiege() const;
  // Where GetLiege's kept answer stands, for a walk over many rulers to ask for its line ahead.
  const void* KeptLiegeLine() const { return &keptLiege_; }
  bool IsVassal() const { return GetLiege() != nullptr; }
  // The other is this character, or stands below him in the same realm: a walk up the other's lieges
  // meets him. False when either holds no title, the other's main title outranks his, or the walk meets
  // a character without titles, no liege, or a character met before (a liege loop).
  bool IsOverlordOf(const CCharacter& other) const;
  // With titles, his liege; without, the ruler of his country.
  CCharacter* GetLord() const;
  const CList<CObjectId>& GetVassals() const { return vassals; }
  // The sum of the tier weights of the held titles.
  int32_t GetTitleWeight() const;
  CScoreTriple GetScore() const { return score; }
  void AddScore(const CScoreTriple& change);
  // Court chaplain: a man of the priest line, catholic or orthodox, of his ruler's religion.
  bool CanBeChaplain() const;
  // His country's ruler is he.
  bool IsRuler() const;
  // While he rules his country 10 x its demesne counties + 12 x his vassals; plus his base martial and
  // his prestige x 0.01.
  float GetRankValue() const;
  // The list refilled with his heirs, the primary heir first: for the pope the papacy's candidates,
  // otherwise those of his country's laws (at most 10 searched for); none without a live country.
  CList<CObjectId>& GetHeirs(CList<CObjectId>& heirs);
  std::vector<CObjectId>& GetHeirs(std::vector<CObjectId>& heirs);
  // His country's wars while he rules it; none otherwise.
  std::vector<CWar*> GetWars() const;

  // In birth order; a child already listed stays where he is.
  void AddChild(const CCharacter& child);
  // The handle joins the children in birth order (InsertByBirthOrder), listed already or not.
  void ListChild(const CObjectId& child);
  void SetCountry(CCountry* country);
  // SetCountry for a character just made, before anything refers to him: the realm epoch stands, since
  // no walk up the lieges reads the country of one who holds no title and rules no country.
  void SetFirstCountry(CCountry* country);
  void ResetCourtPosition();
  void SetCourtPosition(uint32_t position);
  uint32_t GetCourtPosition() const { return courtPosition; }
  // -1.0 when he may not hold the position (a title, under 16, a woman as marshal, one unfit to be
  // chaplain), else his diplomacy, stewardship, martial or intrigue for posts 2..5, piety x 0.05 for
  // the chaplain and 0.0 for any other position.
  float GetCourtPositionAptitude(uint32_t position) const;
  // The same for the council posts Court::Chancellor..Court::Chaplain, into out[2..6], his age asked once.
  void GetCouncilAptitudes(float (&out)[7]) const;
  bool CanHoldCourtPosition(uint32_t position) const;
  // Posts the holders of the council post in his country back to courtier, then his appointment (66),
  // each through the character receiver. The caller has tested the fitness.
  void PostChangeCourtPosition(uint32_t position);
  // Held titles stand highest tier first; the first is the primary title, which only a title of
  // strictly higher tier replaces. A county's id also joins the county list.
  void AddTitle(CTitle* title);
  void RemoveTitle(CTitle* title);
  const CList<CTitle*>& GetTitles() const { return titles; }
  const CList<uint32_t>& GetCounties() const { return counties; }
  // Puts the county list in the order of the titles, unless nothing that orders either changed since
  // it last did.
  void RebuildCountyList();
  // A held title's tier changed: which titles are counties is to be looked at again.
  void TitleTierChanged() { countiesInStep_ = 0; }
  // Lists the claim's handle unless he holds its title or already claims that title.
  void AddClaim(CClaim* claim);
  void RemoveClaim(CClaim* claim);
  const CList<CObjectId>& GetClaims() const { return claims; }
  // One of his listed claims resolves and is on the title.
  bool HasClaimOn(const CTitle& title) const;
  // The primary title of the liege (none: no liege title) becomes the liege title of every held title.
  void SetLiege(CCharacter* liege);
  void RebuildVassalList();
  // The same with every country's ruler's handle (NullObjectId without a ruler) looked up beforehand,
  // by country id: a table's rebuild over all rulers reads those records once, in order.
  void RebuildVassalList(const CObjectId* rulerIds);
  void RebuildFamilyList();

  // --- Relations (character_relations.cpp) ---
  // The relation of the kind with the other: the first active one of the relation list, in its order.
  CRelation* FindRelation(const CCharacter& other, uint32_t kind) const;
  bool HasRelation(const CCharacter& other, uint32_t kind) const { return FindRelation(other, kind) != nullptr; }
  // The other parties of his active relations of the kind, in list order: whom FindRelation finds.
  void AppendRelatedParties(uint32_t kind, std::vector<const CCharacter*>& parties) const;
  CRelation* GetTruceWith(const CCharacter& other) const;
  bool HasTruceWith(const CCharacter& other) const { return GetTruceWith(other) != nullptr; }
  // One of his vassals fights a war whose other party is the character.
  bool HasVassalAtWarWith(const CCharacter& other) const;
  // Breaking his truce with the other: 10 prestige when a vassal of his is at war with him, else 100;
  // nothing without a truce.
  CScoreTriple GetTruceBreakCost(const CCharacter& other) const;
  CRelation* GetAllianceWith(const CCharacter& other) const;
  bool IsAlliedWith(const CCharacter& other) const { return GetAllianceWith(other) != nullptr; }
  CRelation* GetFriendshipWith(const CCharacter& other) const;
  bool IsFriendOf(const CCharacter& other) const { return GetFriendshipWith(other) != nullptr; }
  CRelation* GetRivalryWith(const CCharacter& other) const;
  bool IsRivalOf(const CCharacter& other) const { return GetRivalryWith(other) != nullptr; }
  // The other party of the first active marriage; the null handle without one.
  CObjectId GetSpouseId() const;
  // The record of that party; null when there is none or its handle resolves to no character.
  CCharacter* GetSpouse() const;
  // The birth date of the last child of his children list; null without children or when that child's
  // handle resolves to no character.
  const CDate* GetLastChildBirth() const;
  // A character's handle left the registry, or one of theirs may now answer another record: every
  // kept spouse and last child is looked up afresh.
  static void KinHandlesMoved();
  // May he marry the other: neither married, neither a fosterling, of two sexes and both 16 or older,
  // not parent and child, not brother and sister (half ones too), not two rulers, and neither the ruler
  // of an ecclesiastical realm or a knight order.
  bool CanMarry(const CCharacter& other) const;
  // Marries him to the other (callers ask CanMarry first): the prestige of the match, the countries'
  // relation, the scripted events of the deciding side, the marriage and the move to one court.
  void Marry(CCharacter& other);
  // Refilled with the other party of every marriage, active or ended, in relation-list order.
  const CList<CObjectId>& GetSpouseList();
  // Nothing when the relation exists; otherwise a new one dated today joins the global list and both
  // parties' lists, with the allies, friends or rivals of both and, for an alliance, the countries'
  // alliance flags.
  void AddRelation(CCharacter& other, uint32_t kind);
  void AddTruce(CCharacter& other);
  // The alliance (when there is none yet), and +25 to the relation of the two countries both ways.
  void MakeAlliance(CCharacter& other);
  // Ends a rivalry with him first.
  void MakeFriend(CCharacter& other);
  void EndFriendship(CCharacter& other);
  // Ends a friendship with him first.
  void MakeRival(CCharacter& other);
  void EndRivalry(CCharacter& other);
  void AddRelationRecord(CRelation* relation);
  void RemoveRelationRecord(CRelation* relation);
  const CList<CRelation*>& GetRelations() const { return relations; }

  // --- Queries (character_queries.cpp) ---
  // Whole years of 360 days since birth, rounded down; negative before birth.
  int32_t GetAge() const;
  // His age on the day number `today`.
  int32_t GetAgeOn(int32_t today) const { return AgeBetween(birthDate.ToDayNumber(), today); }
  // Whole years of CDate::DaysPerYear days from the day number `birthDay` to `today`, rounded down,
  // before birth too.
  static int32_t AgeBetween(int32_t birthDay, int32_t today) {
    const int32_t days = today - birthDay;
    const int32_t years = days / CDate::DaysPerYear;
    return days % CDate::DaysPerYear < 0 ? years - 1 : years;
  }
  // Older than 15.
  bool IsAdult() const;
  // A death date still to come is dropped first. A pending death counts as death on the deciding side.
  bool IsAlive();
  // IsAlive with today's day number and whether this is the host or a single-player game given, for a
  // walk over many characters that asks the clock and the session once.
  bool IsAliveOn(int32_t today, bool hostOrSinglePlayer) {
    if (deathDate.ToDayNumber() > today) deathDate = CDate();
    return !(deathPending && hostOrSinglePlayer) && deathDate.IsZero();
  }
  bool IsPregnant() const { return !impregnationDate.IsZero(); }
  void ClearPregnancy() { impregnationDate = CDate(); }
  // The papacy's controller is he (false while there is no papacy).
  bool IsPapalController() const;
  // Traits 49..51, or 52 for a catholic or orthodox.
  bool HasPriestTraining() const;
  // The ruler of an ecclesiastical country.
  bool IsEcclesiasticalRuler() const;

  // --- Kinship and faith (character_queries.cpp); handles that do not resolve count as absent ---
  // The other's father or mother is he.
  bool IsParentOf(const CCharacter& other) const;
  // His resolved father is the other's, or else his resolved mother is the other's: half-siblings count.
  bool IsSiblingOf(const CCharacter& other) const;
  // The religions differ, catholic and orthodox counting as one faith.
  bool IsOfOtherFaith(const CCharacter& other) const { return AreOtherFaiths(religion, other.religion); }
  static bool AreOtherFaiths(uint32_t a, uint32_t b);
  // One dynasty, or either one's spouse (first active marriage) is of the other's dynasty. Without a
  // dynasty record a character shares it with nobody.
  bool IsDynastyKin(const CCharacter& other) const;
  // As IsDynastyKin, but only his own spouse counts.
  bool IsDynastyKinOf(const CCharacter& other) const;

  // The text of his loyalty's level: LOYALTY_9 at 1.0, LOYALTY_8 from 0.9, ... LOYALTY_3 from 0.4,
  // LOYALTY_2 from 0.2, LOYALTY_1 from 0.1, LOYALTY_0 below.
  const char* GetLoyaltyLevelText() const;

  // --- Texts (character_texts.cpp) ---
  // The first name and the name of his dynasty when it resolves, else the first name alone.
  std::string FormatFullName() const;
  // With titles the first name and his primary title as he holds it ("Robert King of France"); else a
  // council post's name before the first name; else the first name.
  std::string FormatDisplayName() const;
  // The text of "FEMALE_POSSESIVE_PRONOM" or of "MALE_POSSESIVE_PRONOM".
  const char* GetPossessivePronounText() const;
  // His titles in runs of one rank, each rank as his own ("NO_TITLE" without any), and a line end.
  std::string FormatTitlesText() const;
  // The text of his tooltip: name, post, years, loyalty as a vassal, score, attributes, titles, traits;
  // for a placeholder only "ANONYMOUS_SOLDIER_DESC". Drops a death date still to come, as IsAlive does.
  std::string FormatInfoText();

  // --- Vassal permissions (character_queries.cpp), by his loyalty towards his liege ---
  bool MayAcceptVassalization() const;  // no liege, or loyalty < 0.5
  bool MayPledgeAllegiance() const;     // no liege, or loyalty < 0.3
  bool MayDeclareWarOnLiege() const;    // a liege, and loyalty < 0.1
  bool MayRecruit() const;              // a liege, and loyalty > 0.79
  // One line "%s\n" per permission held, in the order above; empty without a liege.
  std::string FormatVassalPermissionsText() const;

  // --- Monthly loyalty change (character_loyalty.cpp) ---
  // The sum of the thirteen monthly terms, added as floats in the order of their explanation lines.
  float GetMonthlyLoyaltyChange() const;
  // The same sum, the lord's heir list given (the monthly pass asks each lord once).
  float GetMonthlyLoyaltyChange(const std::vector<CObjectId>* lordHeirs) const;
  // The same sum as it would be were the scutage level of the country the given one: the level the
  // computer's budget choice weighs before it sets it. The lord's heir list may be given (the budget
  // choice asks it once for all its vassals); it is asked of the lord when none is.
  float GetMonthlyLoyaltyChangeAtScutage(const CCountry& country, float scutage,
                                         const std::vector<CObjectId>* lordHeirs = nullptr) const;
  float GetLoyaltyFamilyTerm() const;
  // Weighted by his place in his lord's heir list; the list is asked of the lord when none is given.
  float GetLoyaltySuccessionTerm(const std::vector<CObjectId>* lordHeirs = nullptr) const;
  float GetLoyaltyRegimentTerm() const;
  float GetLoyaltyLiegeIntrigueTerm() const;
  float GetLoyaltyFriendTerm() const;
  float GetLoyaltyRivalTerm() const;
  // DESC_LOY_CHANGE with the change x 100.
  std::string FormatLoyaltyChangeLine() const;
  // One DESC_LOY_* line per term beyond +-0.001, with the term x 100.
  std::string FormatLoyaltyChangeText() const;

  // --- Monthly prestige and piety (character_prestige.cpp); yearly rates paid by twelfths ---
  // Traits for everyone; for a ruler also titles, vassals and grown sons and unmarried daughters at
  // court, and for the pope the papal controller's own change. Rebuilds daughters' spouse lists.
  float GetMonthlyPrestigeChange();
  // Traits for everyone; for a ruler also the church level, less his realm's crusade share while a
  // crusade runs.
  float GetMonthlyPietyChange();
  std::string FormatPrestigeChangeLine();
  std::string FormatPrestigeChangeText();
  std::string FormatPietyChangeLine();
  std::string FormatPietyChangeText();
  // Yearly, by the primary title: a kingdom 5 a kingdom title and 3 a vassal duke, a duchy 3 a duchy
  // title and 1 a vassal count, a county 1.
  float GetTitlePrestigeRate() const;
  int32_t CountKingdomTitles() const;
  int32_t CountDuchyTitles() const;
  // His country's vassal countries whose ruler's primary title is a duchy, a county.
  int32_t CountVassalDukes() const;
  int32_t CountVassalCounts() const;
  // The yearly cost of his n-th son, daughter (from 0) at court by his country's tier.
  float GetSonPrestigeFactor(int32_t n) const;
  float GetDaughterPrestigeFactor(int32_t n) const;

  // --- Actions that post events (character_actions.cpp) ---
  // Each request goes to the character receiver {2, 10}, which re-issues it to the character; the
  // deciding side executes it, a client sends it to the host.
  // His death, dated today. On the deciding side he counts as dead at once (deathPending), so no second
  // death is decided before this one is executed.
  void RequestDeath();
  void RequestDeathInChildbirth();
  void PostLeaveCourt();
  void PostSetPeace(const CCharacter& other);
  // A claim of his on the title, under a new run-time handle.
  void PostCreateClaim(uint32_t titleId);
  void PostLoseClaim(const CClaim& claim);
  // Called on the heir: the share the character of the handle left him, executed at once on the deciding
  // side and sent to the host from a client. Nothing when the handle names no character.
  void PostInherit(const CObjectId& testator, const CCharacterSummary& share);
  // The excommunicated trait for him and, while there is a pope, the cost off the pope's prestige.
  void Excommunicate();
  void LiftExcommunication();
  bool CanAfford(const CScoreTriple& cost) const { return score.Covers(cost); }
  // (12 x vassals + 10 x titles + his piety, at least 1) / 2; a tenth of that for a heretic.
  float GetExcommunicationCost() const;
  // Gold by his or his spouse's primary title, his titles, his ruling father, his rule, his post and his
  // martial; with the flag also 100 prestige and 100 piety.
  CScoreTriple GetAssassinationCost(bool withPrestigeAndPiety) const;

  // --- Creation ---
  // The built-in ruler: of province 1, homeless, a catholic norse man named and given a dynasty as one
  // made there would be.
  void InitNoneRuler();

  // --- Plain fields' accessors ---
  const char* GetName() const { return name ? name : ""; }
  void SetName(const char* text);
  const CDate& GetBirthDate() const { return birthDate; }
  bool IsFemale() const { return female != 0; }
  uint32_t GetReligion() const { return religion; }
  uint32_t GetCulture() const { return culture; }
  uint32_t GetHome() const { return homeProvince; }
  const CDate& GetDeathDate() const { return deathDate; }
  const CObjectId& GetFatherId() const { return father; }
  const CObjectId& GetMotherId() const { return mother; }
  const CObjectId& GetDynastyId() const { return dynasty; }
  const CList<CObjectId>& GetChildren() const { return children; }
  const CList<CObjectId>& GetSiblings() const { return siblings; }
  const char* GetDna() const { return dna; }

  // Fields. What the character's own day reads of everyone (life, sex, age, pregnancy, country, the claim
  // list and the traits' flags) stands first, up to the traits, and the record starts a cache line: that
  // day touches the first two lines of most records. The children and the kept spouse a woman's day reads
  // follow on one line, then what the other daily walks read (the relation caches, vassals and titles).
  // The name and the commanded division, which no daily walk reads, stand last.
  uint32_t courtPosition = 1;
  uint8_t status = 0;
  uint8_t deathPending = 0;

private:
  // Set when a marriage first joins the relation list, and kept: until then he has no spouse, and the
  // daily walks need not visit the list to learn so.
  uint8_t marriageListed_ = 0;
  // The county list was found in the order of the titles, and neither list nor a title's tier has
  // been written since (their writers clear it).
  uint8_t countiesInStep_ = 0;
  // Written only by the character's own code, which tells the top-liege memo (realm_epoch.h).
  uint32_t countryIndex = 0;
  // SetCountry's steps; the realm epoch is told of the new index when realmChanges.
  void MoveToCountry(CCountry* country, bool realmChanges);

public:
  CDate deathDate;
  CDate birthDate;
  uint32_t female = 0;
  CDate impregnationDate;
  uint32_t homeProvince = 0;
  CList<CObjectId> claims;
  CTraitSet traits;
  CList<CObjectId> children;

private:
  // The answers of GetSpouse and GetLastChildBirth, kept while the kin epoch they were taken in stands;
  // epoch 0 is none kept. The writers of his relation and children lists and a marriage's end clear
  // it; handles leaving or changing move the epoch.
  struct CKeptKin {
    CCharacter* spouse = nullptr;
    uint32_t epoch = 0;
    CDate lastChildBirth;  // year NoLastChild: none
  };
  mutable CNotCopied<CKeptKin> keptKin_;
  void KeepKin() const;

public:
  // Clears the kept spouse and last child (see keptKin_).
  void ForgetKin() { keptKin_.epoch = 0; }

  // The walk of the living asks for what a character's day reads a few places ahead of his turn, in
  // steps so that each step reads only lines the one before asked for (character_receiver.cpp). A
  // fetch that proves useless costs nothing but the fetch.
  // 1. The record's first two lines, which everyone's day reads.
  void PrefetchDay() const {
    __builtin_prefetch(this);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  }
  // 2. A woman who has married goes on to her kept spouse and last child, and to her fertility.
  void PrefetchKin() const {
    if (!female || !marriageListed_) return;
    __builtin_prefetch(&keptKin_);
    __builtin_prefetch(&baseAttributes);
  }
  // 3. Her kept spouse's attributes; a stale kept spouse is only a wasted fetch.
  void PrefetchSpouse() const {
    if (female && marriageListed_ && keptKin_.spouse) __builtin_prefetch(&keptKin_.spouse->effectiveAttributes);
  }
  CList<CRelation*> relations;  // joined through AddRelationRecord only (see marriageListed_)
  CList<CCharacter*> allies;
  CList<CCharacter*> friends;
  CList<CCharacter*> rivals;
  CList<CObjectId> vassals;

private:
  CList<CTitle*> titles;  // as countryIndex
  // GetLiege's answer, kept while the realm epoch it was taken in stands, or while only liege titles
  // other than the one it read (source) were set since (LiegeTitleReadStands); a copy keeps none.
  struct CKeptLiege {
    CCharacter* liege = nullptr;
    uint64_t epoch = 0;
    const CTitle* source = nullptr;
    uint64_t holders = 0;  // TitleHoldersEpoch() when taken; the epochs start at 1
  };
  mutable CNotCopied<CKeptLiege> keptLiege_;

public:
  // Beside the kept liege: whether a vassal may accept another lord reads both. Every writer counts
  // the change (LoyaltyChanged, character/realm_epoch.h): SetLoyalty and the block reader do.
  float loyalty = 1.0f;
  uint32_t originProvince = 0;
  uint32_t religion = 0;
  // The heir search that last walked this character's descendants (see CLawSet::GetHeirs).
  uint32_t heirSearchMark = 0;
  CObjectId childsFather;
  uint32_t culture = 0;
  CObjectId father;
  CObjectId mother;
  CObjectId dynasty;
  CList<CCharacter*> warOpponents;
  char dna[32] = "01234567890123456789";
  CAttributes baseAttributes;
  CScoreTriple score;
  CAttributes effectiveAttributes;
  CList<CObjectId> siblings;
  CList<CObjectId> spouses;
  CList<uint32_t> counties;
  char* name = nullptr;
  // The division he commands, by handle (the commanded unit elsewhere): a division may die before him.
  CObjectId commandedDivision;
};

// True when a's tier weight exceeds b's: the order in which titles are sorted.
bool CompareTitleTier(const CTitle* a, const CTitle* b);

// The titles in runs that share a rank text, each run as its first title's holder holds it: "Duke of
// Anjou, Maine and Tours. King of France. "; the empty text for an empty list.
std::string FormatTitleList(const CList<CTitle*>& titles);
// The same runs inside a sentence: joined by ", ", with no full stop ("Duke of Anjou, Maine and Tours, King
// of France").
std::string FormatTitlePhrase(const CList<CTitle*>& titles);

// Inserts the id before the first entry born later (sons counted 10000 days earlier, so all sons come
// first); equal keys keep insertion order. An id that resolves to no character goes to the end, and
// entries that do not resolve are passed over.
void InsertByBirthOrder(CList<CObjectId>& list, const CObjectId& id);

// A list of characters that counts every change of its nodes (a node added, marked or unlinked), so
// that a copy taken from it can tell whether it still holds.
class CCountedCharacterList : public CList<CCharacter*> {
public:
  uint64_t GetChanges() const { return changes_; }
  // The changes other than a node added at the tail: while it stands, a copy is brought up to date by
  // appending the nodes past its own count.
  uint64_t GetReshapes() const { return reshapes_; }

  void AddTail(CCharacter* const& element) {
    ++changes_;
    CList::AddTail(element);
  }
  void AddHead(CCharacter* const& element) {
    ++changes_;
    ++reshapes_;
    CList::AddHead(element);
  }
  void InsertBefore(CCharacter* const& element, Iterator position) {
    ++changes_;
    ++reshapes_;
    CList::InsertBefore(element, position);
  }
  void AppendAll(const CList& other) {
    ++changes_;
    ++reshapes_;
    CList::AppendAll(other);
  }
  void RemoveAll() override {
    ++changes_;
    ++reshapes_;
    CList::RemoveAll();
  }
  bool RemoveNode(Iterator position) override {
    ++changes_;
    ++reshapes_;
    return CList::RemoveNode(position);
  }

private:
  uint64_t changes_ = 0;
  uint64_t reshapes_ = 0;
};

// The list of all characters of a game, in the order they joined it; the dead stay. Made by the game's
// initialisation and deleted with the game.
class CCharacterList {
public:
  CCharacterList() = default;
  ~CCharacterList();  // deletes the characters
  CCharacterList(const CCharacterList&) = delete;
  CCharacterList& operator=(const CCharacterList&) = delete;

  // Takes the character over and appends it.
  void Add(CCharacter* character) { characters.AddTail(character); }
  // Every node's character in list order, nodes marked for removal included, as one array: the daily
  // walks read it instead of following the nodes one cache miss after another. Characters joining at
  // the tail (the births of a day) are appended to it; any other change of the list takes it afresh.
  const std::vector<CCharacter*>& InOrder();

  CCountedCharacterList characters;

private:
  std::vector<CCharacter*> inOrder_;
  uint64_t inOrderChanges_ = ~uint64_t(0);
  uint64_t inOrderReshapes_ = ~uint64_t(0);
};

// The list of the running game; null outside a game.
CCharacterList* AllCharacters();
void CreateCharacterList();
// Deletes the list with its characters, and the anonymous soldier, whom no list holds.
void DeleteCharacterList();

// Makes the anonymous soldier under {10, -2} (a previous one is deleted); he stays out of the list of
// all characters, so no daily step visits him, and is reached by his handle alone.
CCharacter* CreateAnonymousSoldier();

// The text of a court position 0..6 (NOTATCOURT, COURTIER, CHANCELLOR, STEWARD, MARSHAL, SPYMASTER,
// CHAPLAIN); the empty text for any other.
const char* CourtPositionName(uint32_t position);

// The built-in ruler at game set-up: registered under {10, -3}, initialised by InitNoneRuler and
// appended to the list of all characters (which keeps him). Null outside a game.
CCharacter* CreateBuiltInRuler();

// The game object's reader of a `character` block, after its "{": a new character reads it and joins
// the list of all characters when it read without error and keep says so of its birth date; otherwise
// it is deleted (and so unregistered). Answers the reader's answer.
int ReadCharacterBlock(CParser& parser, const std::function<bool(const CDate& birth)>& keep);

// After loading (the first dynasty statement of a file): each character whose mother or father
// resolves is added to their children, then every relation joins its parties' relation lists. A second
// run changes nothing.
void LinkFamiliesAfterLoad();
