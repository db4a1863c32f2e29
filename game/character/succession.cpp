// Who inherits: the eligibility of heirs, the elective choice and the search along the family tree.

#include <algorithm>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "country/country_hooks.h"

namespace {

const CCharacter* CurrentPope() {
  const auto& pope = CountryHooks().pope;
  return pope ? pope() : nullptr;
}

// The characters with their rank values, highest first; equal values keep their order, so every
// machine lists the same heirs.
struct Ranked {
  CCharacter* character;
  float value;
};
void SortByRankValue(std::vector<Ranked>::iterator begin, std::vector<Ranked>::iterator end) {
  auto higher = [](const Ranked& a, const Ranked& b) { return a.value > b.value; };
  // A family's few children are sorted in place: the library's stable sort asks for a buffer each
  // time. Any stable sort gives the one order of values that all compare, so a list holding a value
  // that compares with nothing goes to the library's as before.
  const bool fewAndComparable =
      end - begin <= 16 && std::all_of(begin, end, [](const Ranked& r) { return r.value == r.value; });
  if (!fewAndComparable) {
    std::stable_sort(begin, end, higher);
    return;
  }
  for (auto at = begin; at != end; ++at) {
    const Ranked moving = *at;
    auto to = at;
    for (; to != begin && higher(moving, *(to - 1)); --to) *to = *(to - 1);
    *to = moving;
  }
}
void SortByRankValue(std::vector<Ranked>& list) { SortByRankValue(list.begin(), list.end()); }

}  // namespace

struct CLawSet::Search {
  CHeirLimit limit;
  const CCharacter* pope;
  std::vector<CObjectId>& heirs;
  // The characters the search stands on now; one met again closes a loop in the family records.
  std::vector<const CCharacter*> path;
  // This search's mark: a child of two parents of the family is walked once, not once per parent.
  uint32_t mark;
  // The children of every family on the path, each family's after its parent's.
  std::vector<Ranked> children;

  bool IsFull() const { return limit.IsFull(uint32_t(heirs.size()), nullptr); }
  bool Listed(const CObjectId& id) const { return std::find(heirs.begin(), heirs.end(), id) != heirs.end(); }
  bool OnPath(const CCharacter* c) const { return std::find(path.begin(), path.end(), c) != path.end(); }
};

bool CHeirLimit::IsFull(uint32_t count, const CCharacter*) const { return int64_t(count) > maximum_; }

bool CompareByRankValue(const CCharacter& a, const CCharacter& b) { return a.GetRankValue() > b.GetRankValue(); }

float CCharacter::GetRankValue() const {
  float value = 0;
  if (const CCountry* country = GetCountry(); country && country->GetRuler() == this)
    value = 10.0f * float(country->CountRulerDemesne()) + 12.0f * float(vassals.Count());
  return value + float(baseAttributes.GetMartial()) + score.GetPrestige() * 0.01f;
}

namespace {

void CopyInto(const std::vector<CObjectId>& from, CList<CObjectId>& to) {
  to.RemoveAll();
  for (const CObjectId& id : from) to.AddTail(id);
}

}  // namespace

CList<CObjectId>& CCharacter::GetHeirs(CList<CObjectId>& heirs) {
  std::vector<CObjectId> found;
  CopyInto(GetHeirs(found), heirs);
  return heirs;
}

std::vector<CObjectId>& CCharacter::GetHeirs(std::vector<CObjectId>& heirs) {
  heirs.clear();
  if (CurrentPope() == this) {
    if (const auto& candidates = CountryHooks().papalCandidates) heirs = candidates();
    return heirs;
  }
  const CCountry* country = GetCountry();
  if (!country) return heirs;
  country->GetLaws().GetHeirs(GetId(), 10, heirs);
  return heirs;
}

bool CLawSet::IsSalicInForce() const {
  return HasLaw(Law::SalicPrimogeniture) || HasLaw(Law::SalicConsanguinity) || HasLaw(Law::SalicGavelkind);
}

bool CLawSet::IsGenerationOrder() const {
  for (uint32_t law = Law::SalicConsanguinity; law <= Law::Elective; ++law)
    if (HasLaw(law)) return true;
  return false;
}

bool CLawSet::IsRankOrder() const {
  return HasLaw(Law::SalicConsanguinity) || HasLaw(Law::SemisalicConsanguinity) || HasLaw(Law::Elective);
}

bool CLawSet::IsEligibleUnderSalic(const CCharacter& character) const {
  if (character.HasTrait(TRAIT_BASTARD) && !HasLaw(Law::Elective)) return false;
  return !(character.IsFemale() && IsSalicInForce());
}

bool CLawSet::IsEligibleHeir(CCharacter& character) const { return IsEligibleHeir(character, CurrentPope()); }

bool CLawSet::IsEligibleHeir(CCharacter& character, const CCharacter* pope) const {
  if (character.HasTrait(TRAIT_BASTARD) && !HasLaw(Law::Elective)) return false;
  if (character.IsFemale())
    for (uint32_t law = 0; law <= Law::Elective; ++law)
      if (HasLaw(law)) return false;
  if (character.HasTrait(TRAIT_EXCOMMUNICATED)) return false;
  if (&character == pope) return false;
  return character.IsAlive();
}

void CLawSet::AddIfEligible(CCharacter& character, CList<CObjectId>& heirs) const {
  if (IsEligibleHeir(character) && !heirs.Contains(character.GetId())) heirs.AddTail(character.GetId());
}

CList<CObjectId> CLawSet::GetHeirs(CObjectId holderId, int32_t maxHeirs) const {
  CList<CObjectId> heirs;
  GetHeirs(holderId, maxHeirs, heirs);
  return heirs;
}

namespace {

// The search's working lists, kept from search to search: a month's turn searches for every lord's
// heirs. A search started inside another (none does today) takes fresh ones.
struct CKeptSearchLists {
  std::vector<const CCharacter*> path;
  std::vector<Ranked> children;
};
thread_local CKeptSearchLists t_keptSearchLists;

}  // namespace

void CLawSet::GetHeirs(CObjectId holderId, int32_t maxHeirs, CList<CObjectId>& heirs) const {
  std::vector<CObjectId> found;
  GetHeirs(holderId, maxHeirs, found);
  CopyInto(found, heirs);
}

void CLawSet::GetHeirs(CObjectId holderId, int32_t maxHeirs, std::vector<CObjectId>& heirs) const {
  static uint32_t searches = 0;
  if (++searches == 0) ++searches;  // 0 marks no search
  heirs.clear();
  CKeptSearchLists& kept = t_keptSearchLists;
  Search search{CHeirLimit(maxHeirs), CurrentPope(), heirs, std::move(kept.path), searches, std::move(kept.children)};
  search.path.clear();
  search.children.clear();
  // Given back however the search ends.
  struct GiveBack {
    Search& search;
    CKeptSearchLists& kept;
    ~GiveBack() {
      kept.path = std::move(search.path);
      kept.children = std::move(search.children);
    }
  } giveBack{search, kept};
  CCharacter* holder = CCharacter::FromObjectId(holderId);
  if (!HasLaw(Law::Elective)) {
    if (holder) VisitLine(search, *holder, nullptr, true);
    return;
  }
  const CCountry* country = holder ? holder->GetCountry() : nullptr;
  if (!country) return;
  // The elective choice ranks its candidates in the search's kept list of children, unused here.
  std::vector<Ranked>& candidates = search.children;
  for (auto it = country->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    if (c && IsEligibleHeir(*c, search.pope)) candidates.push_back({c, c->GetRankValue()});
  }
  for (auto it = holder->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* vassal = CCharacter::FromObjectId(it.GetElement());
    const CCountry* home = vassal ? vassal->GetCountry() : nullptr;
    if (home && home->GetFormOfGovernment() == country->GetFormOfGovernment() && IsEligibleHeir(*vassal, search.pope))
      candidates.push_back({vassal, vassal->GetRankValue()});
  }
  SortByRankValue(candidates);
  const size_t count = std::min(candidates.size(), size_t(std::max(maxHeirs, 0)));
  for (size_t i = 0; i < count; ++i) search.heirs.push_back(candidates[i].character->GetId());
}

void CLawSet::VisitLine(Search& search, CCharacter& c, const CCharacter* from, bool root) const {
  if (search.OnPath(&c)) return;
  search.path.push_back(&c);
  if (!search.IsFull()) {
    if (IsEligibleHeir(c, search.pope) && !search.Listed(c.GetId())) search.heirs.push_back(c.GetId());
    if (!CollectDescendants(search, c, from)) {
      if (CCharacter* father = CCharacter::FromObjectId(c.GetFatherId())) {
        if (IsEligibleHeir(*father, search.pope) && !search.Listed(father->GetId()))
          search.heirs.push_back(father->GetId());
        VisitLine(search, *father, &c, false);
      }
    }
  }
  search.path.pop_back();
  if (root && !search.heirs.empty() && search.heirs.front() == c.GetId()) search.heirs.erase(search.heirs.begin());
}

bool CLawSet::CollectDescendants(Search& search, CCharacter& c, const CCharacter* from) const {
  if (search.IsFull()) return true;
  // Walked already: everything below was listed then.
  if (c.heirSearchMark == search.mark) return false;
  c.heirSearchMark = search.mark;
  const bool elective = HasLaw(Law::Elective);
  const bool salic = IsSalicInForce();
  // This family's children lie from `first` to `last` of the search's list; the deeper families walked
  // below them are added after and taken off again, so they are read by place.
  std::vector<Ranked>& children = search.children;
  const size_t first = children.size();
  for (auto it = c.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* child = CCharacter::FromObjectId(it.GetElement());
    if (!child || (child->HasTrait(TRAIT_BASTARD) && !elective) || (child->IsFemale() && salic)) continue;
    children.push_back({child, 0.0f});
  }
  const size_t last = children.size();
  if (IsRankOrder()) {
    for (size_t i = first; i < last; ++i) children[i].value = children[i].character->GetRankValue();
    SortByRankValue(children.begin() + ptrdiff_t(first), children.begin() + ptrdiff_t(last));
  }
  const bool generations = IsGenerationOrder();
  // Entered from VisitLine, the character already stands on the path.
  const bool entered = search.path.empty() || search.path.back() != &c;
  if (entered) search.path.push_back(&c);
  bool full = false;
  for (size_t i = first; i < last; ++i) {
    CCharacter& x = *children[i].character;
    if (IsEligibleHeir(x, search.pope) && !search.Listed(x.GetId())) search.heirs.push_back(x.GetId());
    if (!generations && &x != from && !search.OnPath(&x) && CollectDescendants(search, x, nullptr)) {
      full = true;
      break;
    }
  }
  if (!full && generations)
    for (size_t i = first; i < last; ++i)
      if (CCharacter* child = children[i].character;
          !search.OnPath(child) && CollectDescendants(search, *child, nullptr)) {
        full = true;
        break;
      }
  if (entered) search.path.pop_back();
  children.resize(first);
  return full;
}
