// The character's place in the feudal structure: country, court position, titles, liege, vassals,
// claims and family lists.

#include <algorithm>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/quiet_days.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/written_lists.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_hooks.h"

namespace {

// A title without a tier counts as no county. The title itself must not be null.
bool IsCountyTitle(const CTitle* title) { return title->GetTier() && title->GetTier()->IsCounty(); }

// Empties the country's post of a council position (2..6) when it names the character; other positions
// hold no post, and a post someone else holds stays his.
void EmptyPost(CCountry* country, uint32_t position, const CCharacter* holder) {
  if (country && position >= Court::Chancellor && position <= Court::Chaplain &&
      country->GetCourtPosition(position) == holder)
    country->SetCourtPosition(position, nullptr);
}

}  // namespace

CCountry* CCharacter::GetCountry() const { return Countries[countryIndex]; }

CCountry* CCharacter::GetRealmCountry() const {
  CCountry* country = GetCountry();
  return country ? country->GetTopLiege() : nullptr;
}

// The head of the list is the primary title, so the order AddTitle keeps decides which one it is.
CTitle* CCharacter::GetPrimaryTitle() const { return titles.IsEmpty() ? nullptr : titles.Begin().GetElement(); }

CCharacter* CCharacter::GetLiege() const {
  // Everything read below counts in the realm epoch; of the liege titles only the source's is read.
  CKeptLiege& kept = keptLiege_;
  if (kept.epoch == RealmEpoch()) return kept.liege;
  // The realm has changed since the answer was kept, but if the title it was read from still gives
  // the same reading, only the epoch is stamped anew and the walk below is spared.
  if (LiegeTitleReadStands(kept.source, kept.epoch, kept.holders)) {
    kept.epoch = RealmEpoch();
    return kept.liege;
  }
  CCharacter* liege = nullptr;
  const CTitle* source = nullptr;
  // A character without titles has no liege. Otherwise the liege is whoever now holds the liege
  // title recorded on the source, and a liege title of None or one without a holder gives null.
  if (const CTitle* primary = GetPrimaryTitle()) {
    source = primary->LiegeTitleSource();
    const CTitle* liegeTitle = CTitle::Get(source ? source->GetLiegeTitleId() : TitleIds::None);
    if (liegeTitle && liegeTitle->GetId() != TitleIds::None) liege = liegeTitle->GetCurrentHolder();
  }
  // A title read as its own liege's would make him his own liege.
  kept.liege = liege == this ? nullptr : liege;
  kept.epoch = RealmEpoch();
  // Kept with the answer so that the next call can test this one reading instead of repeating it.
  kept.source = source;
  kept.holders = TitleHoldersEpoch();
  return kept.liege;
}

// Everyone is his own overlord. For others the cheap refusals come first (no titles, different top
// lieges, a higher tier on the other side), and only then is the other's chain of lieges climbed
// until it reaches this character.
bool CCharacter::IsOverlordOf(const CCharacter& other) const {
  if (&other == this) return true;
  const CTitle* ours = GetPrimaryTitle();
  const CTitle* theirs = other.GetPrimaryTitle();
  if (!ours || !theirs) return false;
  CCountry* ourCountry = GetCountry();
  CCountry* theirCountry = other.GetCountry();
  if (!ourCountry || !theirCountry || ourCountry->GetTopLiege() != theirCountry->GetTopLiege()) return false;
  // Only a strictly higher tier refuses: equal tiers go on to the walk, as does a title with no
  // tier.
  if (theirs->GetTier() && ours->GetTier() && theirs->GetTier()->IsAbove(*ours->GetTier())) return false;
  // Everyone passed on the way up is remembered, since lieges can form a ring. If A's liege is B,
  // B's is C and C's is B again, the walk from A meets B a second time and answers false instead
  // of running forever.
  std::vector<const CCharacter*> met{&other};
  for (const CCharacter* at = other.GetLiege(); at; at = at->GetLiege()) {
    if (at == this) return true;
    if (at->titles.IsEmpty() || std::find(met.begin(), met.end(), at) != met.end()) return false;
    met.push_back(at);
  }
  return false;
}

CCharacter* CCharacter::GetLord() const {
  if (!titles.IsEmpty()) return GetLiege();
  const CCountry* country = GetCountry();
  return country ? country->GetRuler() : nullptr;
}

int32_t CCharacter::GetTitleWeight() const {
  int32_t sum = 0;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement()) sum += it.GetElement()->GetTierWeight();
  return sum;
}

// A loss is passed as a negative amount, as SettleSuccession does with the gold it splits. Nothing
// is clamped, so a value can fall below zero.
void CCharacter::AddScore(const CScoreTriple& change) {
  score = CScoreTriple(score.GetGold() + change.GetGold(), score.GetPrestige() + change.GetPrestige(),
                       score.GetPiety() + change.GetPiety());
}

bool CCharacter::IsRuler() const {
  const CCountry* country = GetCountry();
  return country && country->GetRuler() == this;
}

// Wars belong to the country, and only its ruler is given them; all others get an empty list.
std::vector<CWar*> CCharacter::GetWars() const {
  const CCountry* country = GetCountry();
  if (!country || country->GetRuler() != this) return {};
  return country->GetWars();
}

bool CCharacter::CanBeChaplain() const {
  // The traits and the sex first: they share the record's first lines, while the religion stands
  // apart and is read only for the few of the priest line.
  if (!traits.Has(49) && !traits.Has(50) && !traits.Has(51) && !traits.Has(52)) return false;
  if (female) return false;
  // Without a country or a ruler there is no faith to match, but the limit to religions 0 and 1
  // below still holds.
  if (const CCountry* country = GetCountry())
    if (const CCharacter* ruler = country->GetRuler(); ruler && ruler->religion != religion) return false;
  return religion == 0 || religion == 1;
}

void CCharacter::AddChild(const CCharacter& child) {
  // Listed once, however often the family links are made.
  if (!children.Contains(child.GetId())) ListChild(child.GetId());
}

// Does not look for the child in the list first; AddChild does that before calling.
void CCharacter::ListChild(const CObjectId& child) {
  InsertByBirthOrder(children, child);
  ForgetKin();
}

void CCharacter::SetCountry(CCountry* country) { MoveToCountry(country, true); }

void CCharacter::SetFirstCountry(CCountry* country) { MoveToCountry(country, false); }

// SetCountry and SetFirstCountry share these steps, and the index is written last because
// EmptyPost and the removal need the old country. SetFirstCountry differs in not reporting a realm
// change for the new index.
void CCharacter::MoveToCountry(CCountry* country, bool realmChanges) {
  const uint32_t newId = country ? country->GetCountryId() : 0;
  // 1. NONE holds no titles.
  if (country && newId == NoneCountryId) {
    // The head is fetched anew each round because both calls can take nodes out of the list, which
    // an iterator held across them might not survive. RemoveTitle does nothing when SetHolder has
    // already removed the title.
    while (!titles.IsEmpty()) {
      CTitle* title = titles.Begin().GetElement();
      title->SetHolder(nullptr);
      // SetHolder takes the title from its current holder; a closed record leaves it here.
      RemoveTitle(title);
    }
  }
  CCountry* old = GetCountry();
  // 2.
  if (countryIndex != newId) {
    // A move to the country he is already in keeps his position, although he is still removed and
    // added again below.
    EmptyPost(old, courtPosition, this);
    courtPosition = Court::Courtier;
  }
  // 3. - 4.
  if (old) old->RemoveCharacter(this);
  if (country) country->AddCharacter(this);
  // 5.
  if (realmChanges) {
    SetCountryIndex(newId);
  } else {
    countryIndex = newId;
    WakeCharacterDay(*this);
  }
}

void CCharacter::SetCountryIndex(uint32_t id) {
  if (countryIndex == id) return;
  countryIndex = id;
  RealmChanged();
  // QuietUntil's answer depends on his country, so days he was to sleep through may now need
  // running.
  WakeCharacterDay(*this);
}

void CCharacter::ResetCourtPosition() {
  // The post must be emptied before the position is overwritten: looked up as a courtier, he would
  // hold no post to empty and the country would go on naming him.
  EmptyPost(GetCountry(), courtPosition, this);
  courtPosition = Court::Courtier;
}

// Refused for a position out of range, for a ruler and for the dead. A death date still in the
// future is cleared first, as in OnTimerDay, so it does not count as dead; a pending death refuses
// on the deciding side only.
void CCharacter::SetCourtPosition(uint32_t position) {
  if (position > Court::Chaplain) return;
  if (IsRuler()) return;
  const CEventHooks& hooks = EventHooks();
  const CDate today = hooks.Today();
  if (deathDate.IsAfter(today)) deathDate = CDate();
  if (hooks.IsHostOrSinglePlayer() && deathPending) return;
  if (!deathDate.IsZero()) return;
  CCountry* country = GetCountry();
  EmptyPost(country, courtPosition, this);
  courtPosition = position;
  // Positions below Chancellor are recorded on the character alone, as the country has no post for
  // them.
  if (country && position >= Court::Chancellor) country->SetCourtPosition(position, this);
}

void CCharacter::AddTitle(CTitle* title) {
  if (!title) return;
  // 1. - 2.
  ResetCourtPosition();
  LoseTrait(TRAIT_FOSTERLING);
  // 3.
  CTitle* primary = GetPrimaryTitle();
  const bool keepPrimary = primary && primary->GetTierWeight() >= title->GetTierWeight();
  // 4.
  auto it = titles.Begin();
  while (!it.IsEnd() && it.GetElement()->GetTierWeight() >= title->GetTierWeight()) it.PostIncrement();
  // Titles stand by falling weight, a new one behind its equals. With weights 3, 1, 1 a new 2 goes
  // before the first 1, a new 1 goes to the tail, and a new 4 becomes the head and so the primary
  // title.
  if (it.IsEnd())
    titles.AddTail(title);
  else
    titles.InsertBefore(title, it);
  // 5.
  if (keepPrimary && titles.Begin().GetElement() != primary) {
    titles.Remove(primary);
    titles.AddHead(primary);
  }
  // 6.
  if (IsCountyTitle(title)) counties.AddTail(title->GetObjectIdNumber());
  // The county was appended last, whatever its title's place, so the mark is cleared to make the
  // next RebuildCountyList compare the two lists again.
  countiesInStep_ = 0;
  RealmChanged();
}

void CCharacter::RemoveTitle(CTitle* title) {
  if (!title || !titles.Remove(title)) return;
  RealmChanged();
  if (IsCountyTitle(title)) counties.Remove(title->GetObjectIdNumber());
  countiesInStep_ = 0;
}

void CCharacter::RebuildCountyList() {
  if (countiesInStep_) return;
  countiesInStep_ = 1;
  // Most days nothing changed: keep the list (and its nodes) when it already matches the titles.
  auto held = counties.Begin();
  bool same = true;
  for (auto it = titles.Begin(); same && !it.IsEnd(); it.PostIncrement()) {
    if (!IsCountyTitle(it.GetElement())) continue;
    // Both lists are walked side by side, skipping titles that are not counties. A node marked
    // deleted counts as a difference.
    same = !held.IsEnd() && !held.GetNode()->deleted && held.GetElement() == it.GetElement()->GetObjectIdNumber();
    if (same) held.PostIncrement();
  }
  // Entries left over also mean a rebuild: counties 12 and 7 against a list of 12, 7, 9 match
  // throughout, yet 9 must go.
  if (same && held.IsEnd()) return;
  counties.RemoveAll();
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (IsCountyTitle(it.GetElement())) counties.AddTail(it.GetElement()->GetObjectIdNumber());
}

void CCharacter::AddClaim(CClaim* claim) {
  if (!claim) return;
  CTitle* title = claim->GetTitle();
  // 1. - 2.
  if (title && title->GetCurrentHolder() == this) return;
  // Compared by title, not by claim, so a second claim record on the same title is turned away
  // too.
  for (auto it = claims.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* held = CClaim::FromObjectId(it.GetElement());
    if (held && held->GetTitleId() == claim->GetTitleId()) return;
  }
  // 3.
  claims.AddTail(claim->GetId());
  // With a claim on his list QuietUntil lets him skip no day, so that CleanUpClaims can run; an
  // earlier, longer answer no longer holds.
  WakeCharacterDay(*this);
  // 4.
  const CCharacterHooks& hooks = CharacterHooks();
  const CCountry* country = GetCountry();
  if (!EventHooks().IsGameRunning() || !country || !IsRealCountry(countryIndex) || !country->IsHuman() ||
      !hooks.sendMessage2)
    return;
  const std::string who = FormatDisplayName();
  const std::string what = title ? title->FormatHolderTitle(this) : std::string();
  hooks.sendMessage2(MessageAddClaimPlayer, countryIndex, "", who.c_str(), what.c_str());
}

bool CCharacter::HasClaimOn(const CTitle& title) const {
  for (auto it = claims.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CClaim* claim = CClaim::FromObjectId(it.GetElement()); claim && claim->GetTitleId() == title.GetId())
      return true;
  return false;
}

void CCharacter::RemoveClaim(CClaim* claim) {
  if (claim) claims.Remove(claim->GetId());
}

// All his titles are put under the liege's primary title, or under none when the liege is null or
// has no titles.
void CCharacter::SetLiege(CCharacter* liege) {
  CTitle* liegeTitle = liege ? liege->GetPrimaryTitle() : nullptr;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->SetLiegeTitle(liegeTitle);
}

namespace {

// Writes the vassals' handles over the list's nodes in place, as most days bring the same vassals; only
// the surplus is freed. HandleOf gives the ruler's handle of a live country by id.
template <class HandleOf>
void WriteVassalList(CCharacter& lord, CList<CObjectId>& vassals, HandleOf handleOf) {
  CCountry* country = lord.GetCountry();
  // A list that someone is iterating is emptied and filled afresh, so that no handle changes in a
  // node the iterator stands on.
  if (vassals.IsIterating() || !country || country->GetRuler() != &lord) vassals.RemoveAll();
  if (!country || country->GetRuler() != &lord) return;
  CList<CObjectId>::Node* node = vassals.GetHeadNode();
  const CList<uint32_t>& ids = country->GetVassals();
  for (auto it = ids.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const uint32_t id = it.GetElement();
    const CCountry* vassal = Countries[id];
    if (!vassal) continue;
    const CObjectId handle = handleOf(id, *vassal);
    // With five old nodes and three vassals, three are overwritten and two freed below; with seven
    // vassals, two are added at the tail.
    if (node) {
      node->element = handle;
      node = node->next;
    } else {
      vassals.AddTail(handle);
    }
  }
  while (node) {
    // Read before the removal, after which the node may no longer exist.
    CList<CObjectId>::Node* next = node->next;
    vassals.RemoveNode(CList<CObjectId>::Iterator(node));
    node = next;
  }
  WrittenLists().vassals.push_back(&lord);
}

}  // namespace

void CCharacter::RebuildVassalList() {
  WriteVassalList(*this, vassals, [](uint32_t, const CCountry& vassal) {
    // A vassal country without a ruler still takes an entry, the null handle.
    const CCharacter* ruler = vassal.GetRuler();
    return ruler ? ruler->GetId() : NullObjectId;
  });
}

// The table is indexed by country id and must reach the highest id among the live vassals.
void CCharacter::RebuildVassalList(const CObjectId* rulerIds) {
  WriteVassalList(*this, vassals, [rulerIds](uint32_t id, const CCountry&) { return rulerIds[id]; });
}

void CCharacter::RebuildFamilyList() {
  siblings.RemoveAll();
  const CObjectId& self = GetId();
  if (const CCharacter* parent = FromObjectId(father)) {
    for (auto it = parent->children.Begin(); !it.IsEnd(); it.PostIncrement())
      if (!(it.GetElement() == self)) InsertByBirthOrder(siblings, it.GetElement());
  }
  // Full siblings are on both parents' lists, so the mother's children are added only when the
  // father's did not bring them already; half-siblings of either side are included.
  if (const CCharacter* parent = FromObjectId(mother)) {
    for (auto it = parent->children.Begin(); !it.IsEnd(); it.PostIncrement())
      if (!(it.GetElement() == self) && !siblings.Contains(it.GetElement()))
        InsertByBirthOrder(siblings, it.GetElement());
  }
}

bool CompareTitleTier(const CTitle* a, const CTitle* b) { return a->GetTierWeight() > b->GetTierWeight(); }

void InsertByBirthOrder(CList<CObjectId>& list, const CObjectId& id) {
  // Sons count as born 10000 days earlier, which puts them before most sisters. A son born on day
  // 15000 has key 5000: he precedes a sister born on day 9000 but follows one born on day 4000.
  auto key = [](const CCharacter& c) { return c.GetBirthDate().ToDayNumber() - (c.IsFemale() ? 0 : 10000); };
  const CCharacter* inserted = CCharacter::FromObjectId(id);
  if (inserted) {
    const int32_t own = key(*inserted);
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCharacter* entry = CCharacter::FromObjectId(it.GetElement());
      // Only a strictly greater key is passed in front of, so equal keys stay in order of
      // insertion. Entries that do not resolve are skipped, and an id that does not resolve goes
      // to the tail.
      if (entry && key(*entry) > own) {
        list.InsertBefore(id, it);
        return;
      }
    }
  }
  list.AddTail(id);
}
