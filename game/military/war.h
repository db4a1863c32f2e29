#pragma once

#include <cstdint>
#include <vector>

#include "core/date.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/saveable.h"

class CBattleResult;
class CCharacter;
class CParser;
class CPeaceTerms;
class CQZEvent;
class CSaveNode;

// One armed conflict between two rulers: the attacker declared it on the defender. The parties are
// characters, not countries. The war keeps the battles fought between the two sides and scores them
// with the land each side occupies; every score is seen from the attacker's side (positive favours him).
// Registered under its handle; wars live in the war list (GetWarList).
class CWar : public CSaveable, public CIdentifiedObject {
public:
  // The battles that a war takes before a computer peace offer is first weighed, and its value, until
  // one is made; never saved.
  static constexpr int32_t NoOfferBattleCount = -1;
  static constexpr float NoOfferValue = -999.0f;

  // For the global data's reader, before Read.
  CWar();
  // A war of type 0 dated today, without battles or handle; the caller registers it.
  CWar(const CObjectId& attacker, const CObjectId& defender);
  // Deletes the battle results and leaves the registry.
  ~CWar() override;

  // The war block; with the DEBUG switch three lines go to the debug log as it is built.
  CSaveNode* Write() const override;
  virtual void Unused(int) {}
  // The statements of a war block after its "{": dated today first, `id` registers the war. Answers 0
  // at the "}", -1 at the end of input, -2 at a key it does not know (reported "unknown lhs in scenario
  // file (war)"; its value is passed over and the rest of the block left to the caller).
  virtual int Read(CParser& parser);
  // _CQZEVT_BATTLE_RESULT_EVENT_ appends a copy of the result it carries; nothing else. Answers 0.
  int HandleEvent(CQZEvent& event) override;

  // The registered war of the handle, or null.
  static CWar* FromId(const CObjectId& id);

  // --- The parties ---
  CCharacter* GetAttacker() const;
  CCharacter* GetDefender() const;
  // The attacker when the character is the defender, the defender when he is the attacker, else the
  // attacker. Null when that handle resolves to nobody.
  CCharacter* GetOpponent(const CCharacter* character) const;
  // The side held by the old character (the defender's tested first) goes to the new one, or to the null
  // handle for none; nothing when the old character is neither party.
  void ReplaceParty(const CCharacter* oldParty, const CCharacter* newParty);
  // The parties change places, and every battle result's aggressor with them.
  void SwapParties();
  // Joins a war between the same two rulers into this one: the results of the later war, turned round
  // when its attacker is the other ruler, go to the end of the earlier war's (this one's on the same
  // day), and the later war leaves the war list and is destroyed, which may be this one.
  void Merge(CWar& other);
  // Some country of the list exists and the party rules it.
  bool AttackerRulesAny(const CList<uint32_t>& countries) const;
  bool DefenderRulesAny(const CList<uint32_t>& countries) const;
  // The wars of the character's vassals against the party opposite him in this war.
  std::vector<CObjectId> GetVassalWars(const CCharacter& character) const;
  // The wars of the character's liege against the party opposite him in this war; none without liege.
  std::vector<CObjectId> GetLiegeWars(const CCharacter& character) const;

  // --- Score and state ---
  float GetScore() const;
  // Days since the start in the game's calendar of 30-day months; 0 for a start still to come.
  uint32_t GetDurationDays() const;
  // Either side holds land of the other, or a siege of its own land is under way.
  bool HasOccupations() const;
  // Occupations, a battle, or fighting in the wars of the character's liege against the same enemy.
  bool HasFighting(const CCharacter& character) const;
  // More than 360 days since the last battle (the start without one) and no occupations.
  bool IsStale() const;
  // Both parties are rulers of different countries, neither of them NONE.
  bool IsValid() const;

  // --- Computer peace offers (war_offers.cpp), made by the party X to the party opposite him ---
  // X presses every claim of his country and of his vassal countries at war with the enemy's, the
  // enemy yields his country's claims on X's, and pays all his gold.
  CPeaceTerms BuildTotalVictoryTerms(const CCharacter& x) const;
  // Claims pressed, yielded and ceded, then gold within the payer's means, so that the value comes
  // near X's war score plus the target.
  CPeaceTerms BuildBalancedTerms(const CCharacter& x, float target) const;
  // X's first claim on the enemy's country, else the enemy's first on X's, else nothing.
  CPeaceTerms BuildMinimalTerms(const CCharacter& x) const;
  // The value of X's terms of that kind, or more through the war of a vassal of loyalty above 0.4
  // against the same enemy (weighed by half his loyalty).
  float GetBestTotalVictoryValue(const CCharacter& x) const;
  float GetBestMinimalTermsValue(const CCharacter& x) const;
  // Total victory is not offered again unchanged, without a battle since, while the enemy holds land.
  void OfferPeaceTotalVictory(const CCharacter& x);
  void OfferPeaceMinorVictory(const CCharacter& x);
  void OfferPeaceDraw(const CCharacter& x);
  void OfferPeaceAdmitLoss(const CCharacter& x);

  // --- Battles ---
  // _CQZEVT_BATTLE_RESULT_EVENT_ to this war, due at once, broadcast: every machine appends the result.
  void PostBattleResult(const CBattleResult& result);
  const CList<CBattleResult*>& GetBattleResults() const { return results_; }
  // Takes the result over and appends it.
  void AddBattleResult(CBattleResult* result) { results_.AddTail(result); }

  uint32_t type = 0;  // 0..2, carried and saved
  CDate startDate;
  CObjectId attacker;
  CObjectId defender;
  int32_t lastOfferBattleCount = NoOfferBattleCount;
  float lastOfferValue = NoOfferValue;

private:
  // The wars already being scored or searched above this one: links read from a file may loop.
  using Path = std::vector<const CWar*>;
  float ScoreOn(Path& path) const;
  bool HasFightingOn(const CCharacter& character, Path& path) const;
  float BestValueOn(const CCharacter& x, bool totalVictory, Path& path) const;
  void OfferBalanced(const CCharacter& x, float target, const char* trace);

  CList<CBattleResult*> results_;  // owned, in the order the battles ended
};
