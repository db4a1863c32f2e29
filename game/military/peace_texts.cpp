// The two texts of peace terms: the request the second party reads, one item a line, and the peace as
// made, told in the third person, one item after another.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "core/list.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "military/peace_terms.h"

namespace {

// An amount as the patterns' %d takes it, kept within the range of the integer.
int32_t Whole(double amount) { return int32_t(std::clamp(amount, -2147483648.0, 2147483647.0)); }

}  // namespace

// Both texts build their title lists here. Claims whose id finds no object, and claims without a
// title, are skipped. The sort is stable, so titles that CompareTitleTier ranks equal keep the
// order of their claims.
std::string CPeaceTerms::GetClaimedTitlesText(const ClaimList& claims) {
  std::vector<CTitle*> titles;
  for (const CObjectId& id : claims)
    if (const CClaim* claim = CClaim::FromObjectId(id))
      if (CTitle* title = claim->GetTitle()) titles.push_back(title);
  std::stable_sort(titles.begin(), titles.end(), CompareTitleTier);
  CList<CTitle*> list;
  for (CTitle* title : titles) list.AddTail(title);
  return FormatTitleList(list);
}

// Here "we" is the second party, so the lists of the second party take the WE keys and those of
// the first the THEY keys.
std::string CPeaceTerms::GetRequestText() const {
  std::string text;
  auto claims = [&](const ClaimList& list, const char* key) {
    // An empty list must leave no headline behind, and the test for a white peace below relies on
    // that too.
    if (list.empty()) return;
    text += FormatPattern(Text(key), {});
    text += GetClaimedTitlesText(list);
    text += "\n";
  };
  claims(yieldedBySecond_, "POPUP_PEACE_WE_YIELD");
  claims(pressedBySecond_, "POPUP_PEACE_WE_CLAIM");
  claims(yieldedByFirst_, "POPUP_PEACE_THEY_YIELD");
  claims(pressedByFirst_, "POPUP_PEACE_THEY_CLAIM");
  // The sign tells who pays: above zero the second party, below zero the first. Amounts within 0.1
  // of zero count as no payment. A gold of -12.6 is rounded and reads as 13 paid by the first
  // party.
  const float gold = score_.GetGold();
  if (gold < -0.1f) return text + FormatPattern(Text("POPUP_PEACE_THEY_PAY"), {Whole(std::round(-gold))}) + "\n";
  if (gold > 0.1f) return text + FormatPattern(Text("POPUP_PEACE_WE_PAY"), {Whole(std::round(gold))}) + "\n";
  // Reached only without a payment, so an empty text here means that no list had an entry either.
  if (text.empty()) text = FormatPattern(Text("POPUP_PEACE_WHITE"), {}) + "\n";
  return text;
}

std::string CPeaceTerms::GetAcceptedText() const {
  const CCharacter* first = GetFirstParty();
  const CCharacter* second = GetSecondParty();
  // Both names are needed below, so a missing party gives an empty text.
  if (!first || !second) return "";
  const std::string n1 = first->FormatDisplayName(), n2 = second->FormatDisplayName();
  std::string text;
  // The party is passed besides its name because this pattern also takes the possessive pronoun.
  auto yielded = [&](const ClaimList& list, const std::string& name, const CCharacter& party) {
    if (list.empty()) return;
    text += FormatPattern(Text("POPUP_PEACE_YIELD"), {name, party.GetPossessivePronounText()});
    text += GetClaimedTitlesText(list) + " ";
  };
  // The name alone for both parties: the pattern takes exactly one text.
  auto given = [&](const ClaimList& list, const std::string& name) {
    if (list.empty()) return;
    text += FormatPattern(Text("POPUP_PEACE_GIVEN"), {name});
    text += GetClaimedTitlesText(list) + " ";
  };
  yielded(yieldedBySecond_, n2, *second);
  given(pressedBySecond_, n2);
  yielded(yieldedByFirst_, n1, *first);
  given(pressedByFirst_, n1);
  const float gold = score_.GetGold();
  // The fraction is cut off here, so -12.6 tells of 12 from the first party.
  if (gold < -0.1f) text += FormatPattern(Text("POPUP_PEACE_INDEMNITIES"), {n1, Whole(std::trunc(-gold))}) + " ";
  if (gold > 0.1f) text += FormatPattern(Text("POPUP_PEACE_INDEMNITIES"), {n2, Whole(std::trunc(gold))}) + " ";
  // The sign only swaps the order of the two names in the one pattern: first then second below
  // zero, second then first above. Zero adds no sentence.
  if (vassalSign_ < 0) return text + FormatPattern(Text("POPUP_PEACE_VASSAL"), {n1, n2}) + " ";
  if (vassalSign_ > 0) return text + FormatPattern(Text("POPUP_PEACE_VASSAL"), {n2, n1}) + " ";
  if (text.empty()) text = FormatPattern(Text("POPUP_PEACE_WHITE"), {}) + " ";
  return text;
}
