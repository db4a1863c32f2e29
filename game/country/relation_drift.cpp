#include "country/relation_drift.h"

#include <algorithm>

#include "character/relation.h"
#include "character/trait.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"

CRulerDriftTable& RulerDriftTable() {
  static CRulerDriftTable table;
  return table;
}

void CRulerDriftTable::Clear() {
  built_ = false;
  entries_.clear();
  traitIds_.clear();
  holdersAt_.clear();
  holders_.clear();
  parties_.clear();
  scores_.clear();
}

void CRulerDriftTable::Build(int32_t day) {
  Clear();
  const ICharacterWorld* world = CharacterWorld();
  // Without characters it stays unbuilt: the countries read for themselves.
  if (!world) return;
  entries_.resize(CountryTagCount);
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot) {
    const CCountry* country = Countries[slot];
    if (!country) continue;
    scores_.push_back(country->score);
    CEntry& entry = entries_[slot];
    entry.country = country;
    entry.countryId = country->GetCountryId();
    const CCharacter* ruler = country->GetRuler();
    entry.ruler = ruler;
    if (!ruler) continue;
    const CTraitSet* traits = world->GetDriftTraits(*ruler);
    entry.pairByPair = !traits;
    if (!traits) continue;
    entry.religion = world->GetReligion(*ruler);
    entry.culture = world->GetCulture(*ruler);
    entry.baseOpinion = traits->GetBaseOpinionSum();
    entry.traitsAt = uint32_t(traitIds_.size());
    entry.traitCount = traits->GetCount();
    traitIds_.insert(traitIds_.end(), traits->GetIds(), traits->GetIds() + traits->GetCount());
    entry.rivalsAt = uint32_t(parties_.size());
    world->AppendRelatedParties(*ruler, RelationKind::Rivalry, parties_);
    entry.rivalCount = uint32_t(parties_.size()) - entry.rivalsAt;
    entry.friendsAt = uint32_t(parties_.size());
    world->AppendRelatedParties(*ruler, RelationKind::Friendship, parties_);
    entry.friendCount = uint32_t(parties_.size()) - entry.friendsAt;
  }
  // Who holds each trait, by slot in order.
  holdersAt_.assign(TraitCount + 1, 0);
  for (const CEntry& entry : entries_)
    for (uint32_t i = entry.traitsAt; i < entry.traitsAt + entry.traitCount; ++i) ++holdersAt_[traitIds_[i] + 1];
  for (uint32_t trait = 0; trait < TraitCount; ++trait) holdersAt_[trait + 1] += holdersAt_[trait];
  holders_.resize(traitIds_.size());
  std::vector<uint32_t> next(holdersAt_.begin(), holdersAt_.end() - 1);
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const CEntry& entry = entries_[slot];
    for (uint32_t i = entry.traitsAt; i < entry.traitsAt + entry.traitCount; ++i)
      holders_[next[traitIds_[i]]++] = uint16_t(slot);
  }
  scores_.erase(std::remove_if(scores_.begin(), scores_.end(), [](float s) { return s != s; }), scores_.end());
  std::sort(scores_.begin(), scores_.end());
  wholeOpinions_ = CTraitSet::OpinionSumsAreWhole();
  built_ = true;
  day_ = day;
}

uint32_t CRulerDriftTable::RankOf(float score) const {
  if (score != score) return 1;  // a NaN score has none higher
  return 1 + uint32_t(scores_.end() - std::upper_bound(scores_.begin(), scores_.end(), score));
}

bool CRulerDriftTable::Lists(uint32_t at, uint32_t count, const CCharacter* ruler) const {
  for (uint32_t i = at; i < at + count; ++i)
    if (parties_[i] == ruler) return true;
  return false;
}

void CRulerDriftTable::Drifts(const CCountry& ours, float (&drifts)[CountryTagCount]) const {
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* ruler = world ? ours.GetRuler() : nullptr;
  if (!ruler) {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) drifts[slot] = 0.0f;
    return;
  }
  const CTraitSet* traits = world->GetDriftTraits(*ruler);
  if (!traits) {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot)
      if (const CCountry* other = entries_[slot].country) drifts[slot] = ours.GetRelationDrift(*other);
    return;
  }
  const uint32_t religion = world->GetReligion(*ruler);
  const uint32_t culture = world->GetCulture(*ruler);
  const uint8_t* ownIds = traits->GetIds();
  const uint32_t ownCount = traits->GetCount();
  // When any order of summing gives the same bits, his opinion of each ruler's traits is summed trait
  // by trait over the rulers who have it: he thinks anything of a few traits only.
  float mutuals[CountryTagCount];
  if (wholeOpinions_) {
    float opinionOfTrait[TraitCount] = {};
    traits->AddOpinionRows(opinionOfTrait);
    std::fill(std::begin(mutuals), std::end(mutuals), 0.0f);
    for (uint32_t trait = 0; trait < TraitCount; ++trait)
      if (const float opinion = opinionOfTrait[trait]; opinion != 0.0f)
        for (uint32_t at = holdersAt_[trait]; at < holdersAt_[trait + 1]; ++at) mutuals[holders_[at]] += opinion;
  }

  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const CEntry& theirs = entries_[slot];
    if (!theirs.country) continue;
    if (!theirs.ruler) {
      drifts[slot] = 0.0f;
      continue;
    }
    if (theirs.pairByPair) {
      drifts[slot] = ours.GetRelationDrift(*theirs.country);
      continue;
    }
    const float mutual = wholeOpinions_ ? mutuals[slot]
                                        : CTraitSet::GetOpinionSum(ownIds, ownCount, traitIds_.data() + theirs.traitsAt,
                                                                   theirs.traitCount);
    drifts[slot] = RelationDrift(theirs.religion == religion, theirs.culture == culture,
                                 theirs.countryId < CountryTagCount && ours.atWarWith[theirs.countryId],
                                 theirs.rivalCount && Lists(theirs.rivalsAt, theirs.rivalCount, ruler),
                                 theirs.friendCount && Lists(theirs.friendsAt, theirs.friendCount, ruler),
                                 OpinionFromTraitSums(mutual, theirs.baseOpinion));
  }
}
