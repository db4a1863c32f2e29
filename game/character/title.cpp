/*
 * Keeps a fixed table of titles, the history of who held each one, and the links that place one
 * title below another. The liege that counts for a title is read through its holder's main title,
 * so a change of holder can change the answer for a title whose own liege id stays the same.
 * Writes to holders and liege links move the realm epoch, and a short list of recent liege changes
 * tells whether an answer read earlier still holds. A saved block carries the liege id but no
 * vassal list. After loading, the holders therefore get their titles first, and the vassal lists
 * are filled from the result.
 */
#include "character/title.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/game_hooks.h"
#include "character/block_reading.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/realm_epoch.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/top_liege_memo.h"
#include "events/event_hooks.h"
#include "map/province.h"

namespace {

// Indexed by title id. Slots are null before CreateTitleTable and after FreeTitleTable, which is
// why CTitle::Get can answer null for a valid id.
CTitle* g_titles[TitleIds::Count] = {};

// Title ids of the papacy and the three knight orders (PAPA, HOSP, TEUT, TEMP).
constexpr uint32_t PapacyTitle = 1323;
constexpr uint32_t HospitallerTitle = 1349;
constexpr uint32_t TeutonicTitle = 1365;
constexpr uint32_t TemplarTitle = 1400;

// Tested from the highest range down, so each test needs only a lower bound: 1262 fails the
// kingdom test and passes the duchy one, 999 falls through to county.
const CTitleTier* TierOfId(uint32_t id) {
  if (id >= TitleIds::FirstKingdom) return GetKingdomTier();
  if (id >= TitleIds::FirstDuchy) return GetDuchyTier();
  return GetCountyTier();
}

CCountry* CountryOf(const CCharacter* character) { return character ? character->GetCountry() : nullptr; }

void RebuildVassalsOf(CCountry* country) {
  if (country) country->RebuildVassals();
}

CDate TitleToday() { return EventHooks().Today(); }

// The liege titles set since the other realm changes last moved (holders): the realm epoch each change
// made and its title, in order. Only the latest are listed: an answer older than the first listed
// (floor) is not known to hold.
struct CLiegeTitlesSet {
  uint64_t holders = 0;
  uint64_t floor = 0;
  // The title pointers are compared but not dereferenced, so an entry may outlive its title.
  std::vector<std::pair<uint64_t, const CTitle*>> changes;
  static constexpr size_t Listed = 64;
};
CLiegeTitlesSet g_liegeTitlesSet;

// Reads each element without a null test, so the list must hold no null titles;
// ReassignLiegeTitles drops them while sorting.
bool ListsTitle(const CList<CTitle*>& titles, uint32_t id) {
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->GetId() == id) return true;
  return false;
}

}  // namespace

// --- CTitleHolder ---

CTitleHolder::CTitleHolder() : start(TitleToday()) {}

CTitleHolder::CTitleHolder(CCharacter* holder) : start(TitleToday()), character(holder) {}

CSaveNode* CTitleHolder::Write() const {
  auto* block = new CSaveBlockNode();
  if (character) block->AddChild(new CSavePairNode(KW_CHARACTER, MakeObjectIdNode(character->GetId())));
  block->AddChild(new CSavePairNode(KW_STARTDATE, start.Write()));
  if (!end.IsZero()) block->AddChild(new CSavePairNode(KW_ENDDATE, end.Write()));
  return block;
}

int CTitleHolder::ReadItem(CParser& parser) {
  switch (parser.lhs.id) {
    case KW_CHARACTER: {
      CObjectId id;
      const int answer = ReadHandleValue(parser, id);
      // The character block comes before the title's, so the handle resolves now or never.
      character = CCharacter::FromObjectId(id);
      return answer;
    }
    case KW_STARTDATE:
      return ReadDateValue(parser, start);
    case KW_ENDDATE:
      return ReadDateValue(parser, end);
    default:
      parser.ReportError("unknown lhs in scenario file (titleholder)");
      return SkipValue(parser) == -1 ? -1 : -2;
  }
}

int CTitleHolder::Read(CParser& parser) {
  return ReadStatements(parser, [&] { return ReadItem(parser); });
}

// --- CTitle ---

CTitle::CTitle(uint32_t id) : titleId_(id), tier_(TierOfId(id)) {
  // The handle without a registry entry: titles resolve through the table.
  id_ = CObjectId(ObjectKind::Title, int64_t(id));
}

CTitle::~CTitle() {
  // The epoch moves so that realm answers remembered while this title existed no longer count as
  // current.
  RealmChanged();
  DeleteAll(holders_);
  DeleteAll(claims_);
}

CTitle* CTitle::Get(uint32_t id) { return id < TitleIds::Count ? g_titles[id] : nullptr; }

CTitle* CTitle::FromObjectId(CObjectId id) { return Get(id.id); }

int32_t CTitle::GetTierWeight() const { return tier_->GetLevel(); }

bool CTitle::IsHigherTierThan(const CTitle* other) const { return GetTierWeight() > other->GetTierWeight(); }

bool CTitle::IsPapacyOrKnightOrder() const {
  return titleId_ == PapacyTitle || titleId_ == TemplarTitle || titleId_ == HospitallerTitle ||
         titleId_ == TeutonicTitle;
}

// An open record whose character is null also leaves the title without a holder, as when a loaded
// handle did not resolve.
void CTitle::RefreshHolder() {
  const auto* last = holders_.GetTailNode();
  holder_ = last && last->element->IsOpen() ? last->element->character : nullptr;
}

// Call this after the liege id and the lists are written. An answer read between an early call and
// the write would carry the new epoch with the old liege, and LiegeTitleReadStands would accept
// it.
void LiegeTitleChanged(const CTitle& title) {
  ++g_liegeTitleChanges;
  RealmChanged();
  CLiegeTitlesSet& set = g_liegeTitlesSet;
  // Entries from another holders epoch are of no more use, since LiegeTitleReadStands compares the
  // holders epoch before it looks at the list. A floor of 0 turns no answer away.
  if (set.holders != TitleHoldersEpoch()) {
    set.holders = TitleHoldersEpoch();
    set.floor = 0;
    set.changes.clear();
  } else if (set.changes.size() == CLiegeTitlesSet::Listed) {
    // The 65th change empties the full list and raises the floor to the epoch of the 64th. An
    // answer read at that epoch has seen all 64 dropped changes, so it can still stand; an earlier
    // one cannot be checked and is refused.
    set.floor = set.changes.back().first;
    set.changes.clear();
  }
  set.changes.emplace_back(RealmEpoch(), &title);
}

// Tells whether a liege title read from source at the given epochs would still be read the same.
// Any holder change refuses it; a liege change refuses it only when it touched source or is too
// old to be listed.
bool LiegeTitleReadStands(const CTitle* source, uint64_t epoch, uint64_t holders) {
  if (holders != TitleHoldersEpoch()) return false;
  const CLiegeTitlesSet& set = g_liegeTitlesSet;
  // Every liege title set lists itself under the holders epoch it came in.
  if (set.holders != holders) return true;
  if (epoch < set.floor) return false;
  // Epochs rise along the list, so the walk from the newest can stop at the first change the
  // answer has already seen. With changes at 10, 12 and 15, an answer from epoch 12 is checked
  // against the one at 15 alone.
  for (auto it = set.changes.rbegin(); it != set.changes.rend() && it->first > epoch; ++it)
    if (it->second == source) return false;
  return true;
}

// All titles of one holder follow his main title. If he holds counties 10 and 20, with 10 as his
// main title below duchy 1005, county 20 answers 1005 too, whatever its own liege id says.
const CTitle* CTitle::LiegeTitleSource() const {
  const CCharacter* holder = GetCurrentHolder();
  if (!holder) return nullptr;
  const CTitle* main = holder->GetPrimaryTitle();
  return main ? main : this;
}

CTitle* CTitle::GetHolderLiegeTitle() const {
  const CTitle* source = LiegeTitleSource();
  // Title 0 is a real entry of the table, so having no liege gives that object and not null. Null
  // comes only when the table has no such title.
  return Get(source ? source->liegeTitleId_ : TitleIds::None);
}

void CTitle::SetLiegeTitle(CTitle* liege) {
  // The countries of the holder, the old liege and the new liege are gathered before anything is
  // written, because the old liege can be read from this title's own liege id, which is
  // overwritten below.
  CCountry* const a = CountryOf(GetCurrentHolder());
  CTitle* x = nullptr;
  CCountry* b = nullptr;
  // The title's own id only decides whether there is an old liege to look up; which title that is
  // comes from the holder's main title.
  if (liegeTitleId_ != TitleIds::None) {
    x = GetHolderLiegeTitle();
    b = x ? CountryOf(x->GetCurrentHolder()) : nullptr;
  }
  CCountry* const c = liege ? CountryOf(liege->GetCurrentHolder()) : nullptr;
  if (x) x->vassalTitles_.Remove(GetHandle());
  if (!liege) {
    liegeTitleId_ = TitleIds::None;
  } else {
    liegeTitleId_ = liege->titleId_;
    liege->vassalTitles_.AddTail(GetHandle());
  }
  LiegeTitleChanged(*this);
  KeepRealmAnswersOverLiegeTitle(*this);
  RebuildVassalsOf(a);
  RebuildVassalsOf(b);
  RebuildVassalsOf(c);
}

void CTitle::PassVassalTitlesTo(CTitle* liege) {
  // Each vassal leaves this list as it moves: the walk only marks its node, and purges at its end.
  const CListWalk<CObjectId> walk(vassalTitles_);
  for (auto it = vassalTitles_.Begin(); !it.IsEnd();) {
    // The iterator steps on before the vassal moves, since the move removes the node just read.
    const auto* node = it.PostIncrement().GetNode();
    if (node->deleted) continue;
    if (CTitle* vassal = FromObjectId(node->element)) vassal->SetLiegeTitle(liege);
  }
}

// The order matters throughout: liege links are settled while the former holder is still current,
// then his record is closed, then the new one is opened, and the vassal countries are rebuilt
// last. Passing null makes the vassals free and deletes all claims on the title.
void CTitle::SetHolder(CCharacter* character) {
  CCharacter* const former = GetCurrentHolder();
  CCountry* const a = CountryOf(former);
  CCountry* const n = CountryOf(character);
  const CDate today = TitleToday();

  if (!character) {
    // Done before the record is closed, so that SetLiegeTitle can still find the holder's country
    // when it looks for the old liege's.
    PassVassalTitlesTo(nullptr);
    if (GetCurrentHolder()) {
      holders_.GetTailNode()->element->end = today;
      RefreshHolder();
    }
    for (auto it = claims_.Begin(); !it.IsEnd();) {
      CClaim* claim = it.PostIncrement().GetElement();
      // The claimant must drop his pointer before the claim is deleted. The title's own list keeps
      // dangling pointers until RemoveAll below, so nothing may read it in between.
      if (CCharacter* claimant = claim->GetClaimant()) claimant->RemoveClaim(claim);
      delete claim;
    }
    claims_.RemoveAll();
  }

  // Handles a title given to the man who already holds its liege title: a county becomes free,
  // while a higher title hands its vassals to that liege. It must come before the new record, as
  // the liege is looked up through the former holder.
  if (liegeTitleId_ != TitleIds::None) {
    CTitle* x = GetHolderLiegeTitle();
    if (x && character == x->GetCurrentHolder()) {
      if (tier_->IsCounty()) {
        liegeTitleId_ = TitleIds::None;
        // Out of the list too, so that a later vacancy of that liege leaves this county alone.
        x->vassalTitles_.Remove(GetHandle());
      } else if (x != this) {
        // Passing the vassals to this same title would append to the list being walked, hence the
        // test above.
        PassVassalTitlesTo(x);
      }
    }
  }

  if (character) {
    if (const CTitle* main = character->GetPrimaryTitle()) {
      CTitle* y = main->GetHolderLiegeTitle();
      // The title follows its new holder below his liege, but only a liege of higher tier. A
      // county (1) gained by a vassal of a duke (10) moves below that duchy; a duchy gained by the
      // same man does not, since 10 is not above 10, and keeps the liege it had.
      if (y && y->GetTierWeight() > GetTierWeight()) SetLiegeTitle(y);
    }
  }

  if (!holders_.IsEmpty()) {
    // A vacancy has closed the record already; the former holder loses the title all the same.
    if (former) former->RemoveTitle(this);
    holders_.GetTailNode()->element->end = today;
    RefreshHolder();
  }

  if (character) {
    // The record goes in before AddTitle, so the title already names the new holder when he
    // receives it.
    InsertHolder(new CTitleHolder(character));
    character->AddTitle(this);
  }
  RealmChanged();  // the closed records and liege title above

  if (character && tier_->IsCounty()) {
    // A county shares its number with its province. Control passes only if the former holder's
    // country has it; a province controlled by another country stays as it is.
    if (CProvince* province = GetProvince(int32_t(titleId_)); province && province->GetController() == a) {
      // Handing control over clears the siege progress, which this change keeps.
      const float progress = province->GetSiegeProgress();
      province->SetController(n);
      province->SetSiegeProgress(progress);
    }
  }

  RebuildVassalsOf(a);
  RebuildVassalsOf(n);
}

void CTitle::RemoveClaim(CClaim* claim) { claims_.Remove(claim); }

void CTitle::AddClaim(CClaim* claim) { claims_.AddTail(claim); }

void CTitle::InsertHolder(CTitleHolder* record) {
  // The refresh matters when the record lands at the tail, because only the last record decides
  // the current holder. A record put in before a later one adds history and leaves the holder
  // unchanged.
  auto it = holders_.Begin();
  while (!it.IsEnd() && !it.GetElement()->start.IsAfter(record->start)) it.PostIncrement();
  if (it.IsEnd())
    holders_.AddTail(record);
  else
    holders_.InsertBefore(record, it);
  RefreshHolder();
  RealmChanged();
}

// Vassal titles are not written; FillVassalTitleListsAfterLoad gathers them again from the liege
// ids.
CSaveNode* CTitle::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_TAG, MakeObjectIdNode(GetHandle())));
  block->AddChild(new CSavePairNode(KW_TIER, new CSaveKeywordNode(tier_->GetKeyword())));
  CSaveNode* liege = liegeTitleId_ == TitleIds::None
                         ? static_cast<CSaveNode*>(new CSaveKeywordNode("----"))
                         : MakeObjectIdNode(CObjectId(ObjectKind::Title, int64_t(liegeTitleId_)));
  block->AddChild(new CSavePairNode(KW_LIEGE, liege));
  // Only the last record is kept, closed or not.
  if (const auto* last = holders_.GetTailNode(); last && last->element->character)
    block->AddChild(new CSavePairNode(KW_HOLDER, last->element->Write()));
  for (auto it = claims_.Begin(); !it.IsEnd(); it.PostIncrement())
    block->AddChild(new CSavePairNode(KW_CLAIM, it.GetElement()->Write()));
  return block;
}

int CTitle::ReadItem(CParser& parser) {
  switch (parser.lhs.id) {
    case KW_TIER:
      // A saved tier overrides the one taken from the id; an unknown keyword leaves the tier
      // alone.
      if (const CTitleTier* tier = TierFromKeyword(parser.rhs.id); tier && tier != tier_) {
        tier_ = tier;
        if (holder_) holder_->TitleTierChanged();
        RealmChanged();  // the holder's counties are others now
      }
      return SkipValue(parser);
    case KW_LIEGE: {
      uint32_t liege = TagToId(parser.rhs.text);
      if (liege >= TitleIds::Count) liege = TitleIds::None;
      if (liege == titleId_ && liege != TitleIds::None) {
        parser.ReportError("title is its own liege");
        liege = TitleIds::None;
      }
      // The lists on both sides are filled once the whole file is in.
      liegeTitleId_ = liege;
      RealmChanged();
      return SkipValue(parser);
    }
    case KW_HOLDER: {
      if (!OpensBlock(parser)) return 0;
      auto* record = new CTitleHolder();
      const int answer = record->Read(parser);
      // Inserted only after reading, because the start date in the block decides its place. The
      // title owns the record even when the input ended early.
      InsertHolder(record);
      return answer;
    }
    case KW_CLAIM: {
      if (!OpensBlock(parser)) return 0;
      auto* claim = new CClaim(titleId_, TitleToday());
      const int answer = claim->Read(parser);
      // The claimant does not know of the claim yet; GiveTitlesToHoldersAfterLoad adds it to him,
      // or deletes it when he does not exist.
      claims_.AddTail(claim);
      return answer;
    }
    default:
      parser.ReportError("unknown lhs in scenario file (title)");
      return SkipValue(parser) == -1 ? -1 : -2;
  }
}

int CTitle::Read(CParser& parser) {
  return ReadStatements(parser, [&] { return ReadItem(parser); });
}

// --- The table ---

void CreateTitleTable() {
  FreeTitleTable();
  for (uint32_t id = 0; id < TitleIds::Count; ++id) g_titles[id] = new CTitle(id);
  RealmChanged();
}

void FreeTitleTable() {
  for (CTitle*& title : g_titles) {
    delete title;
    // The slot is cleared at once, so that a lookup while later titles are being deleted gives
    // null and not a freed title.
    title = nullptr;
  }
}

// Counties are placed first and duchies second, because a duchy's kingdom is chosen by counting
// the counties below it, including those just linked. A title that finds no match keeps its liege.
void ReassignLiegeTitles(CTitle* main, const CList<CTitle*>& titles) {
  CList<CTitle*> kingdoms;
  CList<CTitle*> duchies;
  CList<CTitle*> counties;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTitle* title = it.GetElement();
    if (!title) continue;
    if (title->GetTier()->IsKingdom())
      kingdoms.AddTail(title);
    else if (title->GetTier()->IsDuchy())
      duchies.AddTail(title);
    else
      counties.AddTail(title);
  }
  // With counties alone there is nothing to put them below.
  if (kingdoms.IsEmpty() && duchies.IsEmpty()) return;
  const bool mainIsDuchy = main && main->GetTier()->IsDuchy();
  const bool mainIsKingdom = main && main->GetTier()->IsKingdom();

  // A province's de jure duchy and kingdom, 0 when there is no such province.
  auto deJure = [](uint32_t provinceId, int index) -> uint32_t {
    const CProvince* province = GetProvince(int32_t(provinceId));
    const uint32_t id = province ? province->GetHomeTag(index) : 0;
    return id == NoneCountryId || id >= TitleIds::Count ? 0 : id;
  };

  for (auto it = counties.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTitle* county = it.GetElement();
    const uint32_t duchy = deJure(county->GetId(), 0);
    const uint32_t kingdom = deJure(county->GetId(), 1);
    // The first match wins: the county's de jure duchy if listed, a main duchy, the de jure
    // kingdom if listed, a main kingdom. A main duchy thus comes before the county's own de jure
    // kingdom.
    if (duchy != 0 && ListsTitle(duchies, duchy))
      county->SetLiegeTitle(CTitle::Get(duchy));
    else if (mainIsDuchy)
      county->SetLiegeTitle(main);
    else if (kingdom != 0 && ListsTitle(kingdoms, kingdom))
      county->SetLiegeTitle(CTitle::Get(kingdom));
    else if (mainIsKingdom)
      county->SetLiegeTitle(main);
  }

  if (kingdoms.IsEmpty()) return;
  for (auto it = duchies.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTitle* duchy = it.GetElement();
    // The main title keeps the liege it has.
    if (duchy == main) continue;
    CTitle* winner = nullptr;
    uint32_t best = 0;
    for (auto king = kingdoms.Begin(); !king.IsEnd(); king.PostIncrement()) {
      const uint32_t kingdomId = king.GetElement()->GetId();
      uint32_t count = 0;
      const CList<CObjectId>& vassals = duchy->GetVassalTitles();
      for (auto v = vassals.Begin(); !v.IsEnd(); v.PostIncrement()) {
        const CTitle* vassal = CTitle::FromObjectId(v.GetElement());
        if (vassal && vassal->GetTier()->IsCounty() && deJure(vassal->GetId(), 1) == kingdomId) ++count;
      }
      // The first listed wins a tie.
      if (count > best) {
        best = count;
        winner = king.GetElement();
      }
    }
    if (winner)
      duchy->SetLiegeTitle(winner);
    else if (mainIsKingdom)
      duchy->SetLiegeTitle(main);
  }
}

// --- After loading ---

void GiveTitlesToHoldersAfterLoad() {
  for (uint32_t id = 0; id < TitleIds::Count; ++id) {
    CTitle* title = CTitle::Get(id);
    if (!title) continue;
    // Each file of a game may run the links again: a title held already is not given twice. A vacant
    // title's claims still join their claimants.
    CCharacter* holder = title->GetCurrentHolder();
    if (holder && !holder->GetTitles().Contains(title)) holder->AddTitle(title);
    const CList<CClaim*>& claims = title->GetClaims();
    // The iterator steps on first because RemoveClaim takes the current node out of this list.
    for (auto it = claims.Begin(); !it.IsEnd();) {
      CClaim* claim = it.PostIncrement().GetElement();
      if (CCharacter* claimant = claim->GetClaimant()) {
        claimant->AddClaim(claim);
      } else {
        title->RemoveClaim(claim);
        delete claim;
      }
    }
  }
}

void FillVassalTitleListsAfterLoad() {
  // What each liege's list holds, gathered once: a search of the list for each title made this
  // quadratic in a liege's vassal titles, and a liege may have a thousand.
  std::unordered_map<const CTitle*, std::unordered_set<uint64_t>> listed;
  // Kind in the upper 32 bits, id in the lower: handle {11, 1005} gives 11 x 4294967296 + 1005 =
  // 47244641261.
  const auto key = [](const CObjectId& handle) { return uint64_t(handle.kind) << 32 | handle.id; };
  for (uint32_t id = 0; id < TitleIds::Count; ++id) {
    CTitle* title = CTitle::Get(id);
    if (!title) continue;
    CTitle* liege = title->GetHolderLiegeTitle();
    if (!liege) continue;
    // The set is filled from the liege's list only the first time that liege is met; from then on
    // each insertion keeps set and list in step.
    auto [entry, fresh] = listed.try_emplace(liege);
    if (fresh)
      for (auto it = liege->GetVassalTitles().Begin(); !it.IsEnd(); it.PostIncrement())
        entry->second.insert(key(it.GetElement()));
    if (entry->second.insert(key(title->GetHandle())).second) liege->GetVassalTitles().AddTail(title->GetHandle());
  }
}

// The order is required: the liege is read through the holder's main title, which he has only once
// his titles are given to him.
void LinkTitlesAfterLoad() {
  GiveTitlesToHoldersAfterLoad();
  FillVassalTitleListsAfterLoad();
}

int ReadTitleRest(CParser& parser, uint32_t id) {
  CTitle* title = CTitle::Get(id);
  // The block of an id without a title must still be consumed, so that the parser goes on after
  // its closing brace.
  if (!title) return parser.SkipBlock() == 0 ? 0 : -1;
  return title->Read(parser);
}

// The game object reaches the titles through these pointers, so they must be set before it creates
// the table or loads a file.
void FillTitleSlots() {
  CGameHooks& hooks = GameHooks();
  hooks.createTitleTable = CreateTitleTable;
  hooks.freeTitleTable = FreeTitleTable;
  hooks.title = ReadTitleRest;
  hooks.linkTitlesAfterLoad = LinkTitlesAfterLoad;
}
