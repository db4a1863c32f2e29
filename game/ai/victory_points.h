#pragma once

#include <cstdint>

class CParser;
class CSaveNode;

// A country's victory points: seven base values that a country block may carry (basevp), read and
// kept for the files' sake. Reports of points are accepted and nothing is counted.
class CVictoryPoints {
public:
  static constexpr int CategoryCount = 7;

  CVictoryPoints() = default;
  virtual ~CVictoryPoints() = default;

  // A block of the seven base values as floats (new, count 0).
  virtual CSaveNode* Write() const;
  // After the block's "{": numbers, commas between them allowed, up to the "}". Values not given keep
  // theirs. An eighth number ("Too many values for basevp") or anything else ("basevp: Unexpected
  // field") is reported and the rest of the block passed over, so the reader of the enclosing block
  // goes on after it. Answers 0.
  virtual int Read(CParser& parser);

  void Add(int32_t category, float amount);
  void Monthly();

  // The text key of a category: "BVPECO" ... "BVPMISS", "NONE" for any other.
  static const char* CategoryKey(int32_t category);

  float base[CategoryCount] = {};
};
