// A character's side of the relations: finding them by kind and party, making and ending them, and the
// allies, friends, rivals and spouses kept beside them.

#include <climits>
#include <vector>

#include "character/character.h"
#include "character/quiet_days.h"
#include "character/relation.h"
#include "character/written_lists.h"
#include "country/country.h"
#include "military/war.h"

namespace {

// MakeAlliance passes this to the AddRelation of his country, and does so when both parties have a
// country.
constexpr float AllianceRelationGain = 25.0f;

// The ids of the countries whose truce or alliance flags were set since they were last cleared, each
// once, so that clearing them need not visit every country.
struct CRelationFlagged {
  // Holds 1 for an id exactly while that id stands in the ids list, which keeps the list free of
  // duplicates without searching it.
  uint8_t noted[CountryTagCount] = {};
  std::vector<uint16_t> ids;
};

// One instance serves the whole program; it is built on the first call and shared by noting and
// clearing.
CRelationFlagged& RelationFlagged() {
  static CRelationFlagged flagged;
  return flagged;
}

// Must be called wherever a truce or alliance flag is set, since ClearRelationFlags visits noted
// countries alone. The remainder keeps the id inside the noted array and matches the index used
// for the flags themselves.
void NoteRelationFlags(const CCountry& country) {
  CRelationFlagged& flagged = RelationFlagged();
  const uint32_t id = country.GetCountryId() % CountryTagCount;
  if (flagged.noted[id]) return;
  flagged.noted[id] = 1;
  flagged.ids.push_back(uint16_t(id));
}

}  // namespace

// Returns the first active record of the kind in his own list whose other party is that very
// object. Records that are no longer active are passed over, so an ended relation counts as none.
CRelation* CCharacter::FindRelation(const CCharacter& other, uint32_t kind) const {
  for (auto it = relations.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CRelation* relation = it.GetElement();
    if (relation->GetKind() == kind && relation->GetOtherParty(*this) == &other && relation->IsActive())
      return relation;
  }
  return nullptr;
}

// Adds to what the vector already holds, in the order of his relation list.
void CCharacter::AppendRelatedParties(uint32_t kind, std::vector<const CCharacter*>& parties) const {
  for (auto it = relations.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CRelation* relation = it.GetElement();
    if (relation->GetKind() == kind && relation->IsActive()) parties.push_back(relation->GetOtherParty(*this));
  }
}

CRelation* CCharacter::GetTruceWith(const CCharacter& other) const { return FindRelation(other, RelationKind::Truce); }
CRelation* CCharacter::GetAllianceWith(const CCharacter& other) const {
  return FindRelation(other, RelationKind::Alliance);
}
CRelation* CCharacter::GetFriendshipWith(const CCharacter& other) const {
  return FindRelation(other, RelationKind::Friendship);
}
CRelation* CCharacter::GetRivalryWith(const CCharacter& other) const {
  return FindRelation(other, RelationKind::Rivalry);
}

// Asks the vassals in his own list, not the vassals of those vassals. Handles that resolve to no
// character are skipped, and the opponent is taken from the vassal's side of the war.
bool CCharacter::HasVassalAtWarWith(const CCharacter& other) const {
  for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* vassal = FromObjectId(it.GetElement());
    if (!vassal) continue;
    for (const CWar* war : vassal->GetWars())
      if (war && war->GetOpponent(vassal) == &other) return true;
  }
  return false;
}

// The cost sits in the second value alone: 0 without a truce, 100 with one, and 10 if one of his
// vassals is at war with the other.
CScoreTriple CCharacter::GetTruceBreakCost(const CCharacter& other) const {
  if (!HasTruceWith(other)) return CScoreTriple();
  return CScoreTriple(0.0f, HasVassalAtWarWith(other) ? 10.0f : 100.0f, 0.0f);
}

namespace {

// Never 0: kept answers of epoch 0 are none.
uint32_t g_kinEpoch = 1;
// Marks a kept birth date as absent by its year, because the kept date is stored by value and
// cannot be null.
constexpr int16_t NoLastChild = INT16_MIN;

}  // namespace

// Makes the kept spouse and last child of all characters stale at once, without visiting them.
// When the counter wraps after 4294967295 it goes on at 1, skipping 0.
void CCharacter::KinHandlesMoved() {
  if (++g_kinEpoch == 0) g_kinEpoch = 1;
}

// Women's days ask every wife's spouse and last child every day: the walks below read list nodes, a
// relation record and the child's record, each far from her own, so their answers are kept until
// something they read may have changed.
void CCharacter::KeepKin() const {
  CCharacter* spouse = nullptr;
  // The flag is raised when a marriage record is added and is not lowered when one is removed, so
  // it says that a marriage may be listed. The walk still decides.
  if (marriageListed_) {
    for (auto it = relations.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CRelation* relation = it.GetElement();
      if (relation->GetKind() != RelationKind::Marriage || !relation->IsActive()) continue;
      spouse = relation->GetOtherParty(*this);
      break;
    }
  }
  keptKin_.spouse = spouse;
  // The last child is the tail of the list; birth dates are not compared.
  const CCharacter* last = children.IsEmpty() ? nullptr : FromObjectId(children.GetTailNode()->element);
  keptKin_.lastChildBirth = last ? last->GetBirthDate() : CDate(0, 0, NoLastChild);
  // Stamping the current epoch is what makes GetSpouse and GetLastChildBirth accept these answers.
  keptKin_.epoch = g_kinEpoch;
}

CCharacter* CCharacter::GetSpouse() const {
  if (!marriageListed_) return nullptr;
  if (keptKin_.epoch != g_kinEpoch) KeepKin();
  return keptKin_.spouse;
}

// The pointer leads into the kept answers, which a later KeepKin overwrites, so copy the date
// rather than hold on to the pointer. Null means no child was found.
const CDate* CCharacter::GetLastChildBirth() const {
  if (keptKin_.epoch != g_kinEpoch) KeepKin();
  return keptKin_.lastChildBirth.year == NoLastChild ? nullptr : &keptKin_.lastChildBirth;
}

CObjectId CCharacter::GetSpouseId() const {
  const CCharacter* spouse = GetSpouse();
  return spouse ? spouse->GetId() : NullObjectId;
}

// Rebuilds the list on each call, so a reference from an earlier call shows the new content.
// Unlike GetSpouse it does not ask whether a marriage is active, so ended ones still in his
// relations are listed too.
const CList<CObjectId>& CCharacter::GetSpouseList() {
  spouses.RemoveAll();
  for (auto it = relations.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CRelation* relation = it.GetElement();
    if (relation->GetKind() != RelationKind::Marriage) continue;
    // The handle of the party that is not he, resolved or not.
    const CCharacter* primary = relation->GetPrimary();
    spouses.AddTail(primary == this ? relation->GetSecondaryId() : relation->GetPrimaryId());
  }
  return spouses;
}

// One record is shared by the global list and both parties' lists. The global list is fetched
// before the record is made, so without a list nothing is allocated and neither party changes.
void CCharacter::AddRelation(CCharacter& other, uint32_t kind) {
  if (HasRelation(other, kind)) return;
  CRelationList* list = GetRelationList();
  if (!list) return;
  auto* relation = new CRelation(kind, GetId(), other.GetId());
  list->AddTail(relation);
  AddRelationRecord(relation);
  other.AddRelationRecord(relation);
  JoinRelationCaches(*this, other, kind);
}

// Keeps the direct lists and the countries' flags in step with the records, in both directions.
// Truces and marriages fall to the default branch and change nothing here; truce flags are set by
// JoinTruceFlags.
void JoinRelationCaches(CCharacter& a, CCharacter& b, uint32_t kind) {
  auto join = [&](CList<CCharacter*>& mine, CList<CCharacter*>& theirs) {
    // A relation that lapsed and was made again must not list the other twice.
    if (!mine.Contains(&b)) mine.AddTail(&b);
    if (!theirs.Contains(&a)) theirs.AddTail(&a);
  };
  if (kind == RelationKind::Alliance || kind == RelationKind::Friendship || kind == RelationKind::Rivalry) {
    // Both parties are noted without a check for duplicates, so one character can stand here
    // several times.
    std::vector<CCharacter*>& written = WrittenLists().relationCaches;
    written.push_back(&a);
    written.push_back(&b);
  }
  switch (kind) {
    case RelationKind::Alliance: {
      join(a.allies, b.allies);
      CCountry* mine = a.GetCountry();
      CCountry* theirs = b.GetCountry();
      // An ally without a country still enters the allies lists; the flags need a country on both
      // sides.
      if (mine && theirs) {
        mine->alliedWith[theirs->GetCountryId() % CountryTagCount] = 1;
        theirs->alliedWith[mine->GetCountryId() % CountryTagCount] = 1;
        NoteRelationFlags(*mine);
        NoteRelationFlags(*theirs);
      }
      break;
    }
    case RelationKind::Friendship:
      join(a.friends, b.friends);
      break;
    case RelationKind::Rivalry:
      join(a.rivals, b.rivals);
      break;
    default:
      break;
  }
}

// Sets the flag on both sides, so either country can be asked about the other, and notes both for
// the next clearing.
void JoinTruceFlags(CCountry& a, CCountry& b) {
  a.truceWith[b.GetCountryId() % CountryTagCount] = 1;
  b.truceWith[a.GetCountryId() % CountryTagCount] = 1;
  NoteRelationFlags(a);
  NoteRelationFlags(b);
}

// Empties truce and alliance flags together for the noted countries; the characters' own allies
// lists stay as they are. A note is taken back even if its country slot is empty, so that the id
// can be noted again later.
void ClearRelationFlags() {
  CRelationFlagged& flagged = RelationFlagged();
  for (uint16_t id : flagged.ids) {
    flagged.noted[id] = 0;
    if (CCountry* country = Countries[id]) {
      country->truceWith.Clear();
      country->alliedWith.Clear();
    }
  }
  flagged.ids.clear();
}

void CCharacter::AddTruce(CCharacter& other) { AddRelation(other, RelationKind::Truce); }

void CCharacter::MakeAlliance(CCharacter& other) {
  AddRelation(other, RelationKind::Alliance);
  CCountry* mine = GetCountry();
  const CCountry* theirs = other.GetCountry();
  if (mine && theirs) mine->AddRelation(theirs->GetCountryId(), AllianceRelationGain);
}

// Ends an active rivalry first, so that the pair do not stand as friends and rivals at once.
// MakeRival does the same the other way round.
void CCharacter::MakeFriend(CCharacter& other) {
  EndRivalry(other);
  AddRelation(other, RelationKind::Friendship);
}

// Does nothing without an active friendship. Otherwise the two leave each other's friends lists
// and the shared record is ended, though it is not taken out of their relation lists here.
void CCharacter::EndFriendship(CCharacter& other) {
  CRelation* friendship = GetFriendshipWith(other);
  if (!friendship) return;
  friends.Remove(&other);
  other.friends.Remove(this);
  friendship->End();
}

void CCharacter::MakeRival(CCharacter& other) {
  EndFriendship(other);
  AddRelation(other, RelationKind::Rivalry);
}

void CCharacter::EndRivalry(CCharacter& other) {
  CRelation* rivalry = GetRivalryWith(other);
  if (!rivalry) return;
  rivals.Remove(&other);
  other.rivals.Remove(this);
  rivalry->End();
}

// Raising the marriage flag here is essential: while it is 0, GetSpouse answers null without
// looking at the list. ForgetKin comes after the record is added because the new record may change
// the kept spouse.
void CCharacter::AddRelationRecord(CRelation* relation) {
  if (relation->GetKind() == RelationKind::Marriage) marriageListed_ = 1;
  WakeCharacterDay(*this);
  relations.AddTail(relation);
  ForgetKin();
}
// Unlinks the record from this character alone and does not delete it; the other party needs a
// call of his own.
void CCharacter::RemoveRelationRecord(CRelation* relation) {
  relations.Remove(relation);
  ForgetKin();
}
