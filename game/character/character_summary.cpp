/*
 * Reads a dead character's share for one heir out of an inheritance event, adds counties to a
 * share, and words the share for display. The constructor checks the payload's type, size and
 * counts before it stores anything, so a rejected event leaves the defaults. The share holds
 * handles, not pointers; FormatText resolves them when the text is made and leaves out those that
 * lead to nothing. TakeCounty works on a list shared by its calls, removing what it gives away.
 */
#include "character/character_summary.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/logs.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/inherit_event.h"
#include "events/qz_event.h"
#include "map/province.h"

namespace {

// Copies the bytes instead of casting the pointer, because a field in the payload need not be
// aligned for its type. There is no bounds check here: the caller must have compared offset and
// size first.
template <typename T>
T Read(const uint8_t* payload, size_t offset) {
  T value;
  std::memcpy(&value, payload + offset, sizeof value);
  return value;
}

// Gold and prestige of the county's province's monthly income.
float CountyValue(const CTitle& county) {
  // A county title's id doubles as its province number. A missing province or an unfilled income
  // slot counts as 0, so such a county can still be chosen.
  CProvince* province = GetProvince(int32_t(county.GetId()));
  const auto& income = CountryHooks().provinceIncome;
  if (!province || !income) return 0.0f;
  const CScoreTriple total = income(province).GetTotal();
  return total.GetGold() + total.GetPrestige();
}

// The most valuable county of those the filter lets through; the first of equal values.
CListNode<CTitle*>* MostValuable(const CList<CTitle*>& counties, const std::function<bool(const CTitle&)>& filter) {
  CListNode<CTitle*>* best = nullptr;
  float bestValue = -99999.0f;
  for (auto it = counties.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* county = it.GetElement();
    if (!county || !filter(*county)) continue;
    const float value = CountyValue(*county);
    // The strict comparison keeps the first of equals: with values 3, 5 and 5 the second county is
    // chosen. Null entries and filtered ones were skipped above, so the result is null if none
    // remains.
    if (value > bestValue) {
      bestValue = value;
      best = it.GetNode();
    }
  }
  return best;
}

// The titles in tier order, kingdoms first, keeping the given order within a tier.
CList<CTitle*> SortedByTier(const CList<CTitle*>& titles) {
  CList<CTitle*> sorted;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTitle* title = it.GetElement();
    // Each title goes before the first sorted one it compares ahead of. Equal tiers do not compare
    // ahead, so a later title lands behind its equals and the given order survives.
    auto at = sorted.Begin();
    while (!at.IsEnd() && !CompareTitleTier(title, at.GetElement())) at.PostIncrement();
    if (at.IsEnd())
      sorted.AddTail(title);
    else
      sorted.InsertBefore(title, at);
  }
  return sorted;
}

// A float's whole part as printf's %d of a truncated value would show it, kept within 32 bits.
long long WholeGold(float gold) {
  // Not-a-number differs from itself and gives 0. The limits are tested before the conversion,
  // since converting a value out of range is undefined: 57.9 gives 57, -0.5 gives 0, and
  // 3000000000 gives 2147483647.
  if (!(gold == gold)) return 0;
  const double whole = std::trunc(double(gold));
  if (whole > 2147483647.0) return 2147483647LL;
  if (whole < -2147483648.0) return -2147483648LL;
  return static_cast<long long>(whole);
}

// A threshold rather than a hard maximum: a piece is added whole while the text is still shorter,
// so the result can run past it by that piece.
constexpr size_t TextLimit = 8192;

}  // namespace

CCharacterSummary::CCharacterSummary(const CQZEvent& event) {
  const uint8_t* payload = event.GetPayload();
  const size_t size = event.GetSize();
  constexpr size_t first = offsetof(CInheritPayload, firstHandle);
  // The size must cover the fixed part before any of its fields is read below.
  if (event.GetType() != _CQZEVT_INHERIT_ || !payload || size < first) {
    LogDebug("Inheritance share: event %d is no inheritance of %u bytes\n", int32_t(event.GetType()), unsigned(size));
    return;
  }
  const auto titles = Read<uint32_t>(payload, offsetof(CInheritPayload, titleCount));
  const auto claims = Read<uint32_t>(payload, offsetof(CInheritPayload, claimCount));
  const auto wars = Read<uint32_t>(payload, offsetof(CInheritPayload, warCount));
  const auto handles = Read<uint16_t>(payload, offsetof(CInheritPayload, handleCount));
  // The sum is made in 64 bits because in 32 it could wrap: 4294967295 titles and 1 claim would
  // add up to 0 and match 0 handles. As the handle count has 16 bits, equality also holds the
  // three counts to 65535 together.
  if (uint64_t(titles) + claims + wars != handles || size < first + sizeof(CObjectId) * handles) {
    LogDebug("Inheritance share from player %u dropped: %u titles, %u claims and %u wars for %u handles\n",
             event.senderPlayer, titles, claims, wars, unsigned(handles));
    return;
  }
  formOfGovernment_ = Read<uint32_t>(payload, offsetof(CInheritPayload, formOfGovernment));
  score_ = Read<CPayloadScore>(payload, offsetof(CInheritPayload, score)).ToTriple();
  size_t offset = first;
  // The offset runs on from one call to the next, so the order of the three calls below is the
  // order of the handles in the payload: titles, claims, wars.
  auto take = [&](uint32_t count, CList<CObjectId>& into) {
    for (uint32_t i = 0; i < count; ++i, offset += sizeof(CObjectId)) into.AddTail(Read<CObjectId>(payload, offset));
  };
  take(titles, titles_);
  take(claims, claims_);
  take(wars, wars_);
}

void CCharacterSummary::TakeCounty(CList<CTitle*>& counties) {
  CListNode<CTitle*>* taken = nullptr;
  for (auto it = counties.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* county = it.GetElement();
    const CProvince* province = county ? GetProvince(int32_t(county->GetId())) : nullptr;
    // There is no break, so a later capital replaces an earlier one.
    if (province && province->IsCapital()) taken = it.GetNode();
  }
  if (!taken)
    taken = MostValuable(counties, [this](const CTitle& county) {
      const CTitle* liege = county.GetHolderLiegeTitle();
      return liege && titles_.Contains(liege->GetHandle());
    });
  if (!taken) taken = MostValuable(counties, [](const CTitle&) { return true; });
  if (!taken) return;
  // The handle is read before the node is removed, because the node may not outlive its removal.
  // Taking it out of the caller's list keeps the next call from giving the same county again.
  titles_.AddTail(taken->element->GetHandle());
  counties.RemoveNode(CListIterator<CTitle*>(taken));
}

std::string CCharacterSummary::FormatText(const CCharacter& heir) const {
  CTextDatabase& texts = TextDatabase();
  std::string text;
  // Once the limit is reached, further pieces are dropped without a sign; the check near the end
  // adds the dots.
  auto append = [&](const std::string& piece) {
    if (text.size() < TextLimit) text += piece;
  };

  CList<CTitle*> titles;
  for (auto it = titles_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CTitle* title = CTitle::FromObjectId(it.GetElement())) titles.AddTail(title);
  CList<CTitle*> claimed;
  for (auto it = claims_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CClaim* claim = CClaim::FromObjectId(it.GetElement()))
      if (CTitle* title = claim->GetTitle()) claimed.AddTail(title);

  const bool hasTitles = !titles_.IsEmpty(), hasClaims = !claims_.IsEmpty(), hasWars = !wars_.IsEmpty();
  // The lists run on inside the sentence: "the titles Count of Campania and 57 gold", without a run's full stop.
  if (hasTitles) append(std::string(texts.GetText("MSG_TITLES")) + " " + FormatTitlePhrase(SortedByTier(titles)));
  if (hasTitles && hasClaims) append("; ");
  if (hasClaims) append(std::string(texts.GetText("MSG_CLAIMS")) + " " + FormatTitlePhrase(SortedByTier(claimed)));
  if (hasWars && (hasTitles || hasClaims)) append("; ");
  if (hasWars) {
    append(std::string(texts.GetText("MSG_WARS")) + " ");
    std::vector<std::string> enemies;
    const CCharacterHooks& hooks = CharacterHooks();
    for (auto it = wars_.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CWar* war = hooks.findWar ? hooks.findWar(it.GetElement()) : nullptr;
      const auto& attacker = CountryHooks().warAttacker;
      const auto& defender = CountryHooks().warDefender;
      if (!war || !attacker || !defender) continue;
      const CCharacter* enemy = attacker(war);
      // Names the attacker unless that is the heir himself, in which case the defender is the
      // enemy. Wars that are not found, or whose hooks are unfilled, are left out.
      if (enemy == &heir) enemy = defender(war);
      if (enemy) enemies.push_back(enemy->FormatDisplayName());
    }
    for (size_t i = 0; i < enemies.size(); ++i) {
      append(enemies[i]);
      // The second to last name is followed by the word for "and", the earlier ones by commas, the
      // last by nothing: three enemies A, B and C read "A, B and C".
      if (i + 2 == enemies.size())
        append(std::string(" ") + texts.GetText("MSG_AND") + " ");
      else if (i + 1 < enemies.size())
        append(", ");
    }
  }
  // Tested here and again after the joining word, which may itself carry the text to the limit. In
  // both cases the gold is left out.
  if (text.size() >= TextLimit) return text + "...........";
  if (hasTitles || hasClaims || hasWars) text += std::string(" ") + texts.GetText("MSG_AND") + " ";
  if (text.size() >= TextLimit) return text + "...........";
  return text + std::to_string(WholeGold(score_.GetGold())) + " " + texts.GetText("SCOREGOLD");
}
