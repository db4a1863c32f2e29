/*
 * Saves, loads and combines four floats, one for each estate. Write and Read go through the same
 * key table, so a value returns to the slot it was saved from. The arithmetic operators, Multiply
 * and Scaled do not clamp, so their results may leave 0..1.
 */
#include "map/four_estates.h"

#include <cstdio>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"

namespace {

// Indexed like values_, so the order must stay that of the Estate enum.
constexpr uint32_t kKeys[CFourEstates::Count] = {KW_PEASANTS, KW_BURGHERS, KW_CLERGY, KW_NOBLES};

}  // namespace

CSaveBlockNode* CFourEstates::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (int i = 0; i < Count; ++i) block->AddChild(new CSavePairNode(kKeys[i], new CSaveFloatNode(values_[i])));
  return block;
}

int CFourEstates::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      float* value = nullptr;
      for (int i = 0; i < Count; ++i)
        if (parser.lhs.id == kKeys[i]) value = &values_[i];
      if (!value) {
        parser.ReportError("unknown lhs in scenario file (score)");
        return -2;
      }
      // A text that does not begin with a number leaves the old value in place.
      std::sscanf(parser.rhs.text, "%f", value);
      continue;
    }
    // The end of input ends the block as its "}" does.
    const int end = parser.EndOfBlock(statement);
    if (end == 0 || end == -1) return 0;
  }
}

void CFourEstates::Add(int estate, float value) {
  if (IsEstate(estate)) values_[estate] += value;
  Clamp();
}

CFourEstates& CFourEstates::operator+=(const CFourEstates& other) {
  for (int i = 0; i < Count; ++i) values_[i] += other.values_[i];
  return *this;
}

CFourEstates& CFourEstates::operator*=(const CFourEstates& other) {
  for (int i = 0; i < Count; ++i) values_[i] *= other.values_[i];
  return *this;
}

CFourEstates CFourEstates::Multiply(const CFourEstates& other) const {
  CFourEstates product(*this);
  product *= other;
  return product;
}

CFourEstates CFourEstates::Scaled(float factor) const {
  CFourEstates scaled(*this);
  for (float& v : scaled.values_) v *= factor;
  return scaled;
}

void CFourEstates::Normalise() {
  const float sum = values_[0] + values_[1] + values_[2] + values_[3];
  // A sum this close to 1 is left alone, so repeated calls do not keep shifting the values.
  if (sum > 0.999 && sum < 1.001) return;
  // Dividing by a sum near 0 would blow the values up, so equal quarters stand in.
  if (sum > -0.001 && sum < 0.001) {
    for (float& v : values_) v = 0.25f;
    return;
  }
  // Values 1, 1, 2, 0 add up to 4 and become 0.25, 0.25, 0.5, 0.
  for (float& v : values_) v /= sum;
}
