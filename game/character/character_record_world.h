/*
 * Answers the country and province code's questions about characters and titles, and carries out
 * its changes to them, behind the ICharacterWorld interface. The class declares no data of its
 * own, so the state lives in the character and title records. FillCharacterSlots makes one
 * instance and hands it over with InstallCharacterWorld. Const methods answer questions; the
 * non-const ones take the record they are to change by non-const reference.
 */
#pragma once

#include "country/character_world.h"

// The country and province records' view of characters and titles, answered by the character and title
// records themselves. Questions whose rules belong to parts of the game not built yet answer the neutral
// value noted beside them until those parts fill them in.
class CCharacterRecordWorld : public ICharacterWorld {
public:
  // The liege comes back as a modifiable pointer even though the character asked about is const,
  // so a caller can change the liege through the answer.
  CCharacter* GetLiege(const CCharacter& character) const override;
  void ClearLiege(CCharacter& character) override;
  uint32_t GetCountryId(const CCharacter& character) const override;
  // This answer and the next are fixed and do not depend on a character, so a caller can choose
  // its way of working once for the whole run.
  bool LiegesAreRecords() const override { return true; }
  bool AgesFollowDates() const override { return true; }
  uint32_t GetReligion(const CCharacter& character) const override;
  uint32_t GetCulture(const CCharacter& character) const override;
  float GetOpinionOf(const CCharacter& character, const CCharacter& other) const override;  // his opinion slot
  bool IsFriendOf(const CCharacter& character, const CCharacter& other) const override;     // relations: none yet
  bool IsRivalOf(const CCharacter& character, const CCharacter& other) const override;      // relations: none yet
  const CTraitSet* GetDriftTraits(const CCharacter& character) const override;
  // The kind is one of the RelationKind values. CCharacter's method of the same name adds to the
  // end of the vector without clearing it or looking for duplicates, so a caller that reuses a
  // vector must empty it first.
  void AppendRelatedParties(const CCharacter& character, uint32_t kind,
                            std::vector<const CCharacter*>& parties) const override;
  // Const here covers this object alone: the visitor receives modifiable characters.
  void ForEachCharacter(const std::function<void(CCharacter&)>& visit) const override;

  // The list is returned by value, so the caller holds its own vector, which later changes to the
  // character's holdings do not alter.
  std::vector<uint32_t> GetCountyList(const CCharacter& character) const override;
  std::vector<CTitle*> GetTitleList(const CCharacter& character) const override;
  size_t CountCounties(const CCharacter& character) const override;
  // Hands the ids to a callback, which spares a caller that just looks at them the vector of
  // GetCountyList.
  void VisitCounties(const CCharacter& character, const std::function<void(uint32_t)>& visit) const override;
  bool HoldsTitles(const CCharacter& character) const override;
  size_t CountTitles(const CCharacter& character) const override;
  uint32_t GetCourtPosition(const CCharacter& character) const override;
  float GetCourtPositionAptitude(const CCharacter& character, uint32_t position) const override;
  // The array is taken by reference with its size, so passing an array of another length does not
  // compile.
  void GetCouncilAptitudes(const CCharacter& character, float (&out)[7]) const override;
  CCourtAttributes GetAttributes(const CCharacter& character) const override;
  bool HasTrait(const CCharacter& character, uint32_t trait) const override;
  int32_t GetAge(const CCharacter& character) const override;  // character queries: 0
  int32_t GetAgeOn(const CCharacter& character, int32_t today) const override;
  bool IsAlive(const CCharacter& character) const override;    // character queries: true
  bool IsFemale(const CCharacter& character) const override;
  uint32_t GetDynasty(const CCharacter& character) const override;
  CCharacter* GetFather(const CCharacter& character) const override;
  CCharacter* GetMother(const CCharacter& character) const override;
  uint32_t GetHomeProvince(const CCharacter& character) const override;
  std::vector<CCharacter*> GetAlliances(const CCharacter& character) const override;
  bool HasClaimOn(const CCharacter& character, const CTitle& title) const override;
  std::vector<CTitle*> GetClaims(const CCharacter& character) const override;
  std::vector<CCharacter*> GetWarOpponents(const CCharacter& character) const override;
  // CCharacter's method of this name walks the vassals' wars afresh on each call and keeps no
  // result, so its answer follows the wars as they stand.
  bool HasVassalAtWarWith(const CCharacter& character, const CCharacter& other) const override;
  bool MayAcceptVassalization(const CCharacter& character) const override;  // loyalty: false
  bool MayPledgeAllegiance(const CCharacter& character) const override;     // loyalty: false
  bool MayRecruit(const CCharacter& character) const override;              // loyalty: true
  bool CanBeChaplain(const CCharacter& character) const override;
  bool IsRuler(const CCharacter& character) const override;
  bool IsCommanding(const CCharacter& character) const override;
  bool CanLead(const CCharacter& character) const override;
  CScoreTriple GetScore(const CCharacter& character) const override;
  void AddScore(CCharacter& character, const CScoreTriple& score) override;
  float GetExcommunicationCost(const CCharacter& character) const override;
  CScoreTriple GetAssassinationCost(const CCharacter& character, bool exposed) const override;
  float GetMilitaryWeight(const CCharacter& character) const override;                          // 0

  void SetCountry(CCharacter& character, CCountry* country) override;
  void ResetCourtPosition(CCharacter& character) override;
  void PostChangeCourtPosition(CCharacter& character, uint32_t position) override;
  void LoseTrait(CCharacter& character, uint32_t trait) override;
  void RebuildCountyList(CCharacter& character) override;
  void RebuildVassalList(CCharacter& character) override;

  // A pointer, while the other title methods here take references: a caller must test it for null
  // before passing the title on.
  CTitle* GetTitle(uint32_t id) const override;
  uint32_t GetTitleId(const CTitle& title) const override;
  const CTitleTier* GetTitleTier(const CTitle& title) const override;
  CCharacter* GetCurrentHolder(const CTitle& title) const override;
  CTitle* GetLiegeTitle(const CTitle& title) const override;
  float GetGrabCost(const CTitle& title, const CCountry& country) const override;
  float GetWorth(const CTitle& title) const override;
  bool IsPapacyOrKnightOrder(const CTitle& title) const override;
  // Government, religion and culture are passed in rather than read from a holder, so the
  // signature lets a title be named for a combination no holder has.
  std::string GetTierText(const CTitle& title, uint32_t government, uint32_t religion, uint32_t culture) const override;
  void SetHolder(CTitle& title, CCharacter* holder) override;
  void SetLiegeTitle(CTitle& title, CTitle* liege) override;
};
