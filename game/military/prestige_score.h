#pragma once

class CCharacter;
class CCountry;

// What a link with another character is worth in prestige, 0..50. The court score weighs the other and
// the other's ruler, for the ruler of a country that deals with him; the personal score weighs the other
// and the ruler of the second argument's country (the same on every machine), for the character himself.
float RequestPrestigeScore(const CCharacter* a, const CCharacter* b);
float RequestPrestigeScoreSwapped(const CCharacter* a, const CCharacter* b);
float MarriagePrestigeScore(const CCharacter* a, const CCharacter* b);
// The personal score of b towards a, with the same reference ruler as MarriagePrestigeScore (a, b).
float MarriagePrestigeScoreSwapped(const CCharacter* a, const CCharacter* b);

// RequestPrestigeScore (a, b) and (b, a) for one a and many b: what concerns a alone (his country, its
// ruler and their prestige) is asked once, what concerns b's country once for everyone there; (a, b)
// then reads the prestige of b and of his country's ruler, (b, a) nothing more.
class CRequestPrestige {
public:
  explicit CRequestPrestige(const CCharacter* a);
  // What the scores take of one country of b's, given with its ruler.
  struct CHome {
    bool none = true;      // (a, b) is 0: no country either side, one country, or no ruler of b's
    float swapped = 0.0f;  // (b, a)
  };
  CHome Home(const CCountry* country, const CCharacter* ruler) const;
  // RequestPrestigeScore (a, b) for a b of the home given with its ruler.
  float Of(const CHome& home, const CCharacter* ruler, const CCharacter* b) const;

private:
  const CCharacter* a_;
  const CCountry* country_;
  const CCharacter* ruler_;
  float rulerShare_ = 0.0f, ownShare_ = 0.0f;  // a tenth of the prestige of a's ruler and of a
};
