#pragma once

#include <string>

class CParser;
class CSaveBlockNode;
class CScoreTriple;

// What code that only reads gold, prestige and piety accepts: a triple or a whole income. Score values
// are plain values, held as members and passed by copy, never deleted through this base.
class CScoreBase {
public:
  // A new block (count 0) holding the script form.
  virtual CSaveBlockNode* Write() const = 0;
  virtual float GetGold() const = 0;
  virtual float GetPrestige() const = 0;
  virtual float GetPiety() const = 0;
  virtual bool IsZero() const = 0;
  virtual CScoreTriple GetTotal() const = 0;

protected:
  CScoreBase() = default;
  CScoreBase(const CScoreBase&) = default;
  CScoreBase& operator=(const CScoreBase&) = default;
  ~CScoreBase() = default;
};

// The game's three currencies travelling together: a treasury, a cost, a yield, a war's stake.
class CScoreTriple : public CScoreBase {
public:
  CScoreTriple() = default;
  CScoreTriple(float gold, float prestige, float piety) : gold_(gold), prestige_(prestige), piety_(piety) {}
  CScoreTriple(const CScoreTriple&) = default;
  CScoreTriple& operator=(const CScoreTriple&) = default;
  // The three numbers of any score, an income's total for one.
  explicit CScoreTriple(const CScoreBase& other)
      : gold_(other.GetGold()), prestige_(other.GetPrestige()), piety_(other.GetPiety()) {}

  // { gold = 12.500 piety = -1.000 }: only the parts that are not zero, with three decimals.
  CSaveBlockNode* Write() const override;
  float GetGold() const override { return gold_; }
  float GetPrestige() const override { return prestige_; }
  float GetPiety() const override { return piety_; }
  // -0 counts as zero.
  bool IsZero() const override { return gold_ == 0 && prestige_ == 0 && piety_ == 0; }
  CScoreTriple GetTotal() const override { return *this; }

  // Reads the block after its "{"; a missing key keeps its part, a value that is no number too.
  // Answers 0 at the "}", -1 at the end of input, -2 at another key (reported, the rest left unread).
  int Read(CParser& parser);

  // This score pays the cost: each part of the cost is not above 0 (a gain never blocks) or this part
  // is at least it.
  bool Covers(const CScoreTriple& cost) const {
    return (cost.gold_ <= 0 || gold_ >= cost.gold_) && (cost.prestige_ <= 0 || prestige_ >= cost.prestige_) &&
           (cost.piety_ <= 0 || piety_ >= cost.piety_);
  }
  CScoreTriple Negated() const { return {-gold_, -prestige_, -piety_}; }
  CScoreTriple Scaled(float factor) const { return {gold_ * factor, prestige_ * factor, piety_ * factor}; }
  void Add(const CScoreTriple& other);
  // Part by part.
  void MultiplyBy(const CScoreBase& other);
  void ScaleBy(float factor);
  // "12.50 gold -1.00 piety ": each part that is not zero with its name in the loaded language and a
  // blank; empty for a zero triple.
  void FormatText(std::string& out) const;

private:
  float gold_ = 0;
  float prestige_ = 0;
  float piety_ = 0;
};
