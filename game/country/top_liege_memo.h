#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "character/realm_epoch.h"

class CCharacter;
class CCountry;
class CTitle;

// The game memo's answers by slot and the realm epoch they hold for, as GetTopLiege last published them
// after asking the memo: read in place while the epoch stands (a published table only gains answers
// while it does, and the memo never moves it). A new character world is a realm change, so answers
// taken under another world are never read.
struct CKeptTopLieges {
  CCountry* const* bySlot = nullptr;
  uint64_t epoch = 0;  // the realm epoch starts at 1: nothing is read before the first publication
};
inline CKeptTopLieges g_keptTopLieges;

// The top lieges of countries as the walk of CCountry::GetTopLiege finds them, each walk ending where
// an earlier one found the answer. The answers are kept while the realm epoch stands (nothing a walk
// reads has changed, character/realm_epoch.h); the one change a walk makes itself (a self-liege
// cleared) drops every answer kept.
class CTopLiegeMemo {
public:
  CTopLiegeMemo();
  CCountry* Of(CCountry& country);
  // The answer kept for the country in the slot, read without its record; null when none is kept.
  // Answers are kept only for countries that sat in their own id's slot, and while the epoch stands
  // they still do.
  CCountry* KeptAt(uint32_t slot) const {
    return epoch_ == RealmEpoch() && slot < top_.size() ? top_[slot] : nullptr;
  }
  // The answers by slot and the epoch they hold for.
  CKeptTopLieges Kept() const { return {top_.data(), epoch_}; }
  // When the answers hold for the epoch `before` and the one change since is that the rulers of the
  // slots in `moved` have other lieges (none of them may have): drops the answers of the realms those
  // slots were in and keeps the rest for the present epoch. False, changing nothing, otherwise.
  bool CarryOver(uint64_t before, const std::vector<uint32_t>& moved);
  // When the answers hold for the present epoch and were only carried over since the epoch given: the
  // top lieges whose realms' answers were dropped after it, appended to `tops`. False otherwise.
  bool DroppedSince(uint64_t epoch, std::vector<const CCountry*>& tops) const;

private:
  std::vector<CCountry*> top_;    // by country id; null: not known
  std::vector<uint32_t> onWalk_;  // by country id: the number of the walk that met it
  std::vector<uint32_t> path_;    // the ids the current walk met, in order
  uint32_t walk_ = 0;
  uint64_t epoch_ = 0;  // the realm epoch of the answers in top_
  uint64_t carriedFrom_ = ~uint64_t(0);  // the epoch since which the answers were only carried over
  std::vector<std::pair<uint64_t, CCountry*>> dropped_;  // the realms dropped since, with the epoch
};

// The game's memo: CCountry::GetTopLiege answers from it when the character world's lieges are the
// records' own.
CTopLiegeMemo& TopLieges();

// The liege of every live country's ruler by slot (null for an empty slot, no ruler or no liege),
// taken for all slots at once and kept while the realm epoch stands: the countries whose vassals are
// rebuilt one after another each look for their ruler among them. For a character world whose lieges
// are the records' own.
class CRulerLieges {
public:
  const std::vector<CCharacter*>& All();
  // The slots whose ruler's liege is the given character, in slot order. The first questions of an
  // epoch are answered by a walk over the slots; a later one sorts them by liege once, so that the
  // vassals of every country rebuilt one after another cost about one walk, not one each.
  void SlotsUnder(const CCharacter* liege, std::vector<uint32_t>& out);
  // After the title's liege title was set, the change the realm epoch counted last: when the lieges were
  // taken just before it, only the rulers whose liege is read through that title are asked again, and
  // the lieges hold for the present epoch. The slots whose liege changed are put in `moved`. False when
  // the lieges were not taken just before (nothing is kept then).
  bool LiegeTitleSet(const CTitle& title, std::vector<uint32_t>& moved);

private:
  std::vector<CCharacter*> lieges_;
  std::vector<const CTitle*> sources_;  // by slot: the title whose liege title the ruler's liege is read from
  uint64_t epoch_ = 0;
  std::vector<uint32_t> bySlot_;   // the slots with a liege, by liege and then by slot
  uint64_t sortedEpoch_ = 0;       // the epoch of bySlot_
  uint64_t askedEpoch_ = 0;        // the epoch of the last question
  uint32_t asked_ = 0;             // the questions of that epoch
  static constexpr uint32_t WalksBeforeSorting = 16;
};
CRulerLieges& RulerLieges();

// Called by CTitle::SetLiegeTitle right after the change it counts: carries the answers kept for the
// epoch just before over to the present one where the change leaves them standing (the rulers' lieges,
// the top lieges and the countries' independence), so that one realm's change of liege does not make
// every country's answers be taken again.
void KeepRealmAnswersOverLiegeTitle(const CTitle& title);
