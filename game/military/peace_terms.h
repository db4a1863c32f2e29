#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "core/score_triple.h"

class CCharacter;
class CPeaceOfferEvent;
class CWar;

// How a war between two rulers ends: the claims each side presses (the claimant takes the title) or
// gives up, the gold, prestige and piety that pass from the second party to the first (the other way
// when negative), and whether one ruler becomes the other's vassal. Every value is seen from the first
// party, who offers the terms.
class CPeaceTerms {
public:
  using ClaimList = std::vector<CObjectId>;

  CPeaceTerms() = default;
  // Empty terms of the war between the two parties.
  CPeaceTerms(const CWar* war, const CCharacter* firstParty, const CCharacter* secondParty);
  // The terms a suit for peace carries: the parties are the present rulers of the sender's and the
  // recipient's countries; claim ids naming no living claim are dropped. Empty terms when either
  // country is gone, when the counts do not add up to the handles the event holds, or when gold,
  // prestige or piety is no finite number (Valid() tells which).
  explicit CPeaceTerms(const CPeaceOfferEvent& event);

  CWar* GetWar() const;
  const CObjectId& GetWarId() const { return war_; }
  CCharacter* GetFirstParty() const;
  CCharacter* GetSecondParty() const;
  const CObjectId& GetFirstPartyId() const { return firstParty_; }
  const CObjectId& GetSecondPartyId() const { return secondParty_; }

  void AddClaimPressedByFirst(const CObjectId& claim) { pressedByFirst_.push_back(claim); }
  void AddClaimYieldedByFirst(const CObjectId& claim) { yieldedByFirst_.push_back(claim); }
  void AddClaimPressedBySecond(const CObjectId& claim) { pressedBySecond_.push_back(claim); }
  void AddClaimYieldedBySecond(const CObjectId& claim) { yieldedBySecond_.push_back(claim); }
  const ClaimList& GetClaimsPressedByFirst() const { return pressedByFirst_; }
  const ClaimList& GetClaimsYieldedByFirst() const { return yieldedByFirst_; }
  const ClaimList& GetClaimsPressedBySecond() const { return pressedBySecond_; }
  const ClaimList& GetClaimsYieldedBySecond() const { return yieldedBySecond_; }

  void SetScore(const CScoreTriple& score) { score_ = score; }
  const CScoreTriple& GetScore() const { return score_; }
  // Below 0 the first party becomes the second's vassal, above 0 the other way round.
  void SetVassalSign(int32_t sign) { vassalSign_ = sign; }
  int32_t GetVassalSign() const { return vassalSign_; }
  // 8 bytes for each claim id of the four lists: the id array of the suit's event.
  uint32_t GetClaimBytes() const;
  // False only for terms read from an event that failed its checks.
  bool WasReadWhole() const { return readWhole_; }

  // The war lives and stands, its two sides are the two parties, and neither side rules NONE.
  bool IsValid() const;
  // The worth of the terms to the first party; 0 for terms that are not valid.
  float Evaluate() const;
  // The prestige the first party gains by the peace.
  float GetPrestigeChange() const;
  // Makes the peace, on every machine. Claims pressed or yielded are consumed.
  void Apply() const;

  // The reader is the second party: what he would give and get, one line each.
  std::string GetRequestText() const;
  // The peace as made, in the third person, for the message that tells everybody.
  std::string GetAcceptedText() const;
  // The titles of the list's living claims, kingdoms first, as a title list.
  static std::string GetClaimedTitlesText(const ClaimList& claims);

private:
  void PressClaims(const ClaimList& claims, CCharacter& party, const CWar& war) const;

  CObjectId war_;
  CObjectId firstParty_;
  CObjectId secondParty_;
  ClaimList pressedByFirst_;
  ClaimList yieldedByFirst_;
  ClaimList pressedBySecond_;
  ClaimList yieldedBySecond_;
  CScoreTriple score_;
  int32_t vassalSign_ = 0;
  bool readWhole_ = true;
};

// Ends every war of A's country whose side opposite A is B or stands below B in B's realm: off the war
// list (kept registered), the at-war bytes cleared, both countries' hosts disbanded, a truce made.
void EndWarsBetween(CCharacter& a, CCharacter& b);
// A is B or stands below B on the walk up A's lieges: making B a vassal of A would close a liege loop.
bool StandsAtOrBelow(const CCharacter& a, const CCharacter& b);
