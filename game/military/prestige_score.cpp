/*
 * Turns the prestige of characters and their rulers into a score from 0 to 50. The court score
 * adds a tenth of each prestige and the personal score a fifth, leaving out a share that would
 * come from the judging side itself. CRequestPrestige splits the court score into parts that can
 * be kept while many partners are tried: Home prepares one country, then Of adds one character of
 * it. Its results must equal those of RequestPrestigeScore, so a change to the formula belongs in
 * both.
 */
#include "military/prestige_score.h"

#include <algorithm>

#include "character/character.h"
#include "country/country.h"

namespace {

float Prestige(const CCharacter* c) { return c->GetScore().GetPrestige(); }

// A negative sum counts as 0.
float Capped(float s) { return std::clamp(s, 0.0f, 50.0f); }

const CCharacter* RulerOf(const CCharacter* c) {
  const CCountry* country = c ? c->GetCountry() : nullptr;
  return country ? country->GetRuler() : nullptr;
}

// The personal score of `of` towards `other`, with the reference ruler.
float Personal(const CCharacter* of, const CCharacter* other, const CCharacter* reference) {
  if (!of || !other || !reference) return 0.0f;
  float s = 0.0f;
  // When the other is himself the reference ruler, both shares are his: a prestige of 50 gives 10
  // + 10 = 20.
  if (of != reference) s += 0.2f * Prestige(reference);
  if (of != other) s += 0.2f * Prestige(other);
  return Capped(s);
}

}  // namespace

float RequestPrestigeScore(const CCharacter* a, const CCharacter* b) {
  const CCountry* ca = a ? a->GetCountry() : nullptr;
  const CCountry* cb = b ? b->GetCountry() : nullptr;
  if (!ca || !cb || ca == cb) return 0.0f;
  const CCharacter* ra = ca->GetRuler();
  const CCharacter* rb = cb->GetRuler();
  if (!rb) return 0.0f;
  float s = 0.0f;
  // A b who rules his own country counts in both lines, so a prestige of 100 gives 10 + 10 = 20.
  // The ruler of a's country may be null here; he is compared but not read.
  if (ra != rb) s += 0.1f * Prestige(rb);
  if (ra != b) s += 0.1f * Prestige(b);
  return Capped(s);
}

float RequestPrestigeScoreSwapped(const CCharacter* a, const CCharacter* b) { return RequestPrestigeScore(b, a); }

float MarriagePrestigeScore(const CCharacter* a, const CCharacter* b) { return Personal(a, b, RulerOf(b)); }

// Only the two characters change places; the reference stays the ruler of b's country.
float MarriagePrestigeScoreSwapped(const CCharacter* a, const CCharacter* b) { return Personal(b, a, RulerOf(b)); }

// Each initializer reads the member before it, so the declaration order a_, country_, ruler_ must
// be kept.
CRequestPrestige::CRequestPrestige(const CCharacter* a)
    : a_(a), country_(a ? a->GetCountry() : nullptr), ruler_(country_ ? country_->GetRuler() : nullptr) {
  if (ruler_) rulerShare_ = 0.1f * Prestige(ruler_);
  if (a_) ownShare_ = 0.1f * Prestige(a_);
}

CRequestPrestige::CHome CRequestPrestige::Home(const CCountry* country, const CCharacter* ruler) const {
  CHome home;
  if (!country_ || !country || country == country_) return home;
  // A country without a ruler rules out (a, b) alone. The swapped score needs the ruler of a's
  // country instead and is still worked out below.
  home.none = !ruler;
  // As RequestPrestigeScore (b, a): b's country's ruler the first party's.
  if (ruler_) {
    float s = 0.0f;
    if (ruler != ruler_) s += rulerShare_;
    if (ruler != a_) s += ownShare_;
    home.swapped = Capped(s);
  }
  return home;
}

// The ruler must be the one given to Home, since a home with none unset vouches that he is not
// null. The b must not be null.
float CRequestPrestige::Of(const CHome& home, const CCharacter* ruler, const CCharacter* b) const {
  if (home.none) return 0.0f;
  float s = 0.0f;
  if (ruler_ != ruler) s += 0.1f * Prestige(ruler);
  if (ruler_ != b) s += 0.1f * Prestige(b);
  return Capped(s);
}
