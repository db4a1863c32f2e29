#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"
#include "core/object_id.h"
#include "core/score_triple.h"

class CCharacter;
class CQZEvent;
class CTitle;

// The inheritance share: what of a dead character passes to one heir (gold and the handles of titles,
// claims and wars), with the form of government of his realm. It travels inside _CQZEVT_INHERIT_.
class CCharacterSummary {
public:
  // Feudal, a zero score, no titles, claims or wars.
  CCharacterSummary() = default;
  // The share an inheritance event carries. An event of another type, one too short for its handles, or
  // one whose title, claim and war counts do not add up to its number of handles (a peer may send that)
  // gives the empty share and one line in savedebug.txt.
  explicit CCharacterSummary(const CQZEvent& event);

  void SetFormOfGovernment(uint32_t form) { formOfGovernment_ = form; }
  uint32_t GetFormOfGovernment() const { return formOfGovernment_; }
  void AddScore(const CScoreTriple& score) { score_.Add(score); }
  const CScoreTriple& GetScore() const { return score_; }
  void AddTitle(CObjectId title) { titles_.AddTail(title); }
  void AddClaim(CObjectId claim) { claims_.AddTail(claim); }
  void AddWar(CObjectId war) { wars_.AddTail(war); }
  const CList<CObjectId>& GetTitles() const { return titles_; }
  const CList<CObjectId>& GetClaims() const { return claims_; }
  const CList<CObjectId>& GetWars() const { return wars_; }
  // The bytes of the handles in the event: 8 x (titles + claims + wars).
  uint32_t GetPayloadSize() const { return 8 * (titles_.Count() + claims_.Count() + wars_.Count()); }

  // Moves one county of the list (counties only, not empty) into the share: the last one at its owner's
  // capital; else the most valuable one under a title already in the share; else the most valuable one
  // (value: gold + prestige of the province's monthly income; the first of equal values).
  void TakeCounty(CList<CTitle*>& counties);

  // The text announcing the share: its titles, claims and wars (each war by the enemy of the heir in it),
  // then the gold. Cut with eleven dots once past 8192 characters.
  std::string FormatText(const CCharacter& heir) const;

private:
  uint32_t formOfGovernment_ = 0;
  CScoreTriple score_;
  CList<CObjectId> titles_;
  CList<CObjectId> claims_;
  CList<CObjectId> wars_;
};
