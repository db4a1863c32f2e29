#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/trait_ids.h"
#include "core/score_triple.h"

class CCharacter;
class CCountry;
class CTitle;
class CTitleTier;
class CTraitSet;

// The four attributes of a character that the realm rules read (the character records answer them).
struct CCourtAttributes {
  int32_t martial = 0;
  int32_t diplomacy = 0;
  int32_t intrigue = 0;
  int32_t stewardship = 0;

  // 0.5 x 2^(diplomacy / 10).
  float GetDiplomacyFactor() const { return 0.5f * std::pow(2.0f, float(diplomacy) / 10.0f); }
  // 0.5 x 2^(stewardship / 10): what scales a realm's gold income.
  float GetStewardshipFactor() const { return 0.5f * std::pow(2.0f, float(stewardship) / 10.0f); }
};

// Court positions.
namespace Court {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Courtier = 1;
inline constexpr uint32_t Chancellor = 2;
inline constexpr uint32_t Steward = 3;
inline constexpr uint32_t Marshal = 4;
inline constexpr uint32_t Spymaster = 5;
inline constexpr uint32_t Chaplain = 6;
}  // namespace Court

// What the country and province records read and change of characters and titles, before those
// records exist: one narrow interface, installed once by the owner of the characters. With none
// installed no country has a ruler and no province an owner as far as these operations can tell. The
// character records implement it over their own fields.
class ICharacterWorld {
public:
  virtual ~ICharacterWorld() = default;

  // --- Characters ---
  // The liege, or null for an independent character.
  virtual CCharacter* GetLiege(const CCharacter& character) const = 0;
  // Makes the character independent (SetLiege with none).
  virtual void ClearLiege(CCharacter& character) = 0;
  // The id of the character's country; 0 for none.
  virtual uint32_t GetCountryId(const CCharacter& character) const = 0;
  // True when the three above are the character and title records' own, so that what a walk up the
  // lieges finds holds while the realm epoch stands (character/realm_epoch.h).
  virtual bool LiegesAreRecords() const { return false; }
  virtual uint32_t GetReligion(const CCharacter& character) const = 0;  // 0..4
  virtual uint32_t GetCulture(const CCharacter& character) const = 0;   // 0 counts as none
  // The opinion of the other, 0..1.
  virtual float GetOpinionOf(const CCharacter& character, const CCharacter& other) const = 0;
  virtual bool IsFriendOf(const CCharacter& character, const CCharacter& other) const = 0;
  virtual bool IsRivalOf(const CCharacter& character, const CCharacter& other) const = 0;
  // What the month's relation drift reads of each ruler once for a whole turn (country/relation_drift.h):
  // his trait set, whose sums answer GetOpinionOf, and the others of his active relations of a kind,
  // which answer IsRivalOf and IsFriendOf. Null where opinions, rivalries and friendships are not the
  // character records' own: the drift then asks for them pair by pair.
  virtual const CTraitSet* GetDriftTraits(const CCharacter&) const { return nullptr; }
  virtual void AppendRelatedParties(const CCharacter&, uint32_t /*kind*/, std::vector<const CCharacter*>&) const {}
  // The list of all characters, in its order.
  virtual void ForEachCharacter(const std::function<void(CCharacter&)>& visit) const = 0;

  // The held county ids (the province ids of his county titles).
  virtual std::vector<uint32_t> GetCountyList(const CCharacter& character) const = 0;
  // The held titles, highest tier first; the first is his main title.
  virtual std::vector<CTitle*> GetTitleList(const CCharacter& character) const = 0;
  // The same without copying the lists, for the walks of every day: how many counties he holds, each
  // held county id in GetCountyList's order (visit must not change his titles), whether he holds a
  // title at all, and how many titles he holds.
  virtual size_t CountCounties(const CCharacter& character) const { return GetCountyList(character).size(); }
  virtual void VisitCounties(const CCharacter& character, const std::function<void(uint32_t)>& visit) const {
    for (uint32_t id : GetCountyList(character)) visit(id);
  }
  virtual bool HoldsTitles(const CCharacter& character) const { return !GetTitleList(character).empty(); }
  virtual size_t CountTitles(const CCharacter& character) const { return GetTitleList(character).size(); }
  virtual uint32_t GetCourtPosition(const CCharacter& character) const = 0;  // Court::*
  // The aptitude for a position 2..6.
  virtual float GetCourtPositionAptitude(const CCharacter& character, uint32_t position) const = 0;
  // The aptitudes for the positions 2..6 at once, into out[2..6].
  virtual void GetCouncilAptitudes(const CCharacter& character, float (&out)[7]) const {
    for (uint32_t p = 2; p <= 6; ++p) out[p] = GetCourtPositionAptitude(character, p);
  }
  virtual CCourtAttributes GetAttributes(const CCharacter& character) const = 0;
  virtual bool HasTrait(const CCharacter& character, uint32_t trait) const = 0;
  virtual int32_t GetAge(const CCharacter& character) const = 0;  // whole years
  // GetAge on the day number `today`, for a walk over many characters on one day (a world without
  // dates answers GetAge).
  virtual int32_t GetAgeOn(const CCharacter& character, int32_t today) const {
    static_cast<void>(today);
    return GetAge(character);
  }
  // Whether GetAgeOn counts from a birth date kept with the character, so that an age never falls as
  // the days go forward.
  virtual bool AgesFollowDates() const { return false; }
  virtual bool IsAlive(const CCharacter& character) const = 0;
  virtual bool IsFemale(const CCharacter& character) const = 0;
  virtual uint32_t GetDynasty(const CCharacter& character) const = 0;
  virtual CCharacter* GetFather(const CCharacter& character) const = 0;
  virtual CCharacter* GetMother(const CCharacter& character) const = 0;
  virtual uint32_t GetHomeProvince(const CCharacter& character) const = 0;
  // The characters of his alliance list.
  virtual std::vector<CCharacter*> GetAlliances(const CCharacter& character) const = 0;
  virtual bool HasClaimOn(const CCharacter& character, const CTitle& title) const = 0;
  // The titles of his claims, in the claims list's order.
  virtual std::vector<CTitle*> GetClaims(const CCharacter& character) const = 0;
  // His wars, each as his opponent in it.
  virtual std::vector<CCharacter*> GetWarOpponents(const CCharacter& character) const = 0;
  virtual bool HasVassalAtWarWith(const CCharacter& character, const CCharacter& other) const = 0;
  virtual bool MayAcceptVassalization(const CCharacter& character) const = 0;
  virtual bool MayPledgeAllegiance(const CCharacter& character) const = 0;
  virtual bool MayRecruit(const CCharacter& character) const = 0;
  virtual bool CanBeChaplain(const CCharacter& character) const = 0;
  virtual bool IsRuler(const CCharacter& character) const = 0;
  // Commands a unit; placeholders never do.
  virtual bool IsCommanding(const CCharacter& character) const = 0;
  virtual bool CanLead(const CCharacter& character) const = 0;
  virtual CScoreTriple GetScore(const CCharacter& character) const = 0;
  virtual void AddScore(CCharacter& character, const CScoreTriple& score) = 0;
  // The prestige needed to have him excommunicated.
  virtual float GetExcommunicationCost(const CCharacter& character) const = 0;
  virtual CScoreTriple GetAssassinationCost(const CCharacter& character, bool exposed) const = 0;
  virtual float GetMilitaryWeight(const CCharacter& character) const = 0;

  // The religions differ, catholic and orthodox counting as one faith.
  virtual bool IsOfOtherFaith(const CCharacter& character, const CCharacter& other) const {
    auto faith = [](uint32_t religion) { return religion == 1 ? 0u : religion; };
    return faith(GetReligion(character)) != faith(GetReligion(other));
  }
  // Age 16 or more.
  bool IsAdult(const CCharacter& character) const { return GetAge(character) >= 16; }
  // His score covers the cost (CCharacter::CanAfford): a part that is a gain never blocks.
  bool CanAfford(const CCharacter& character, const CScoreTriple& cost) const {
    return GetScore(character).Covers(cost);
  }

  // Moves him into the country (null: none); leaving a country clears his court position there, and
  // moving to NONE first gives up all his titles.
  virtual void SetCountry(CCharacter& character, CCountry* country) = 0;
  virtual void ResetCourtPosition(CCharacter& character) = 0;
  // Posts the change of his court position.
  virtual void PostChangeCourtPosition(CCharacter& character, uint32_t position) = 0;
  virtual void LoseTrait(CCharacter& character, uint32_t trait) = 0;
  virtual void RebuildCountyList(CCharacter& character) = 0;
  virtual void RebuildVassalList(CCharacter& character) = 0;

  // --- Titles: ids 0..1422, county titles under their provinces' ids ---
  // Null for an id without title.
  virtual CTitle* GetTitle(uint32_t id) const = 0;
  virtual uint32_t GetTitleId(const CTitle& title) const = 0;
  virtual const CTitleTier* GetTitleTier(const CTitle& title) const = 0;
  // The holder of the last holder entry while it has no end date, else null.
  virtual CCharacter* GetCurrentHolder(const CTitle& title) const = 0;
  virtual CTitle* GetLiegeTitle(const CTitle& title) const = 0;
  // The prestige cost of grabbing it for the country.
  virtual float GetGrabCost(const CTitle& title, const CCountry& country) const = 0;
  virtual float GetWorth(const CTitle& title) const = 0;
  virtual bool IsPapacyOrKnightOrder(const CTitle& title) const = 0;
  // The title's display name for a form of government, religion and culture.
  virtual std::string GetTierText(const CTitle& title, uint32_t government, uint32_t religion,
                                  uint32_t culture) const = 0;
  virtual void SetHolder(CTitle& title, CCharacter* holder) = 0;
  virtual void SetLiegeTitle(CTitle& title, CTitle* liege) = 0;
};

// Installs the world (null removes it); the previous one is deleted.
void InstallCharacterWorld(std::unique_ptr<ICharacterWorld> world);
// Null while none is installed.
extern std::unique_ptr<ICharacterWorld> g_characterWorld;
inline ICharacterWorld* CharacterWorld() { return g_characterWorld.get(); }
