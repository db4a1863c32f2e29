#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDrawable;

// One cell of a report table. Its text begins with the text drawer's colour escape "%777" and holds the
// shown text after it; the numeric kinds keep a value beside it. The order test decides a column's sort.
class CEyrCell {
public:
  static constexpr size_t TextSize = 256;
  static constexpr const char* Colour = "%777";

  CEyrCell();
  virtual ~CEyrCell();
  CEyrCell(const CEyrCell&) = delete;
  CEyrCell& operator=(const CEyrCell&) = delete;

  virtual float GetValue() const { return 0.0f; }
  virtual bool SortsBefore(const CEyrCell&) const { return false; }
  virtual bool IsNumeric() const { return false; }
  virtual bool IsSymbol() const { return false; }
  virtual bool IsMoney() const { return false; }
  virtual bool IsPercentage() const { return false; }
  virtual void PrepareDraw() {}
  // What a picture cell draws at the left of its column; null in the plain kinds.
  virtual CDrawable* GetWidget() { return nullptr; }
  // The frame of the report's symbol strip that a symbol cell shows.
  virtual int32_t GetSymbolIndex() const { return 0; }

  const char* GetText() const { return text_; }

protected:
  // "%777" and the shown text after it, cut to the field.
  void SetShown(const char* shown);
  // The whole stored text, its colour escape included, cut to the field.
  void SetWhole(const char* whole);
  // The field emptied: not even the colour escape remains.
  void ClearText() { text_[0] = '\0'; }

private:
  char text_[TextSize];
};

class CEyrTextCell : public CEyrCell {
public:
  // A null text shows nothing.
  explicit CEyrTextCell(const char* text);
  // Case ignored, the whole stored text compared, colour escape included.
  bool SortsBefore(const CEyrCell& other) const override;

protected:
  CEyrTextCell() = default;
  using CEyrCell::SetWhole;
};

class CEyrIntCell : public CEyrCell {
public:
  explicit CEyrIntCell(int32_t n);
  float GetValue() const override { return float(value_); }
  // Larger values first.
  bool SortsBefore(const CEyrCell& other) const override { return other.GetValue() < GetValue(); }
  bool IsNumeric() const override { return true; }

protected:
  int32_t value_ = 0;
};

class CEyrDecimalCell : public CEyrCell {
public:
  explicit CEyrDecimalCell(float x) : CEyrDecimalCell(x, "%.1f") {}
  float GetValue() const override { return value_; }
  bool SortsBefore(const CEyrCell& other) const override { return other.GetValue() < GetValue(); }
  bool IsNumeric() const override { return true; }

protected:
  // The value printed with the kind's own pattern, which takes one double.
  CEyrDecimalCell(float x, const char* pattern);
  explicit CEyrDecimalCell(float x, std::nullptr_t) : value_(x) {}
  using CEyrCell::SetShown;

  float value_ = 0.0f;
};

class CEyrMoneyCell : public CEyrDecimalCell {
public:
  explicit CEyrMoneyCell(float x) : CEyrDecimalCell(x, "%.2f $") {}
  bool IsMoney() const override { return true; }
};

// The backslash stays in the text: the text drawer shows the '%' after it as a plain character.
class CEyrPercentCell : public CEyrDecimalCell {
public:
  explicit CEyrPercentCell(float x) : CEyrDecimalCell(x, "%.1f\\%%") {}
  bool IsPercentage() const override { return true; }
};

class CEyrSignedPercentCell : public CEyrDecimalCell {
public:
  explicit CEyrSignedPercentCell(float x) : CEyrDecimalCell(x, "%+.2f\\%%") {}
  bool IsPercentage() const override { return true; }
};

// "have/of" in whole numbers; its value is the first.
class CEyrRatioCell : public CEyrDecimalCell {
public:
  CEyrRatioCell(float have, float of);
};

// A count in units of 100,000 shown in full with a blank before the thousands: 12.345 shows "1, 234 000".
class CEyrThousandsCell : public CEyrDecimalCell {
public:
  explicit CEyrThousandsCell(float x);
};

// The cells of one row, at most the capacity fixed when the row is made. It owns its cells.
class CEyrCellArray {
public:
  explicit CEyrCellArray(size_t capacity);
  ~CEyrCellArray();

  // 0 when kept; -1 when full, and the cell is deleted.
  int Append(std::unique_ptr<CEyrCell> cell);
  // Deletes the cells and frees the storage.
  void Release();
  size_t Count() const { return cells_.size(); }
  size_t Capacity() const { return capacity_; }
  // An index outside the cells gives the first cell (null when there is none).
  CEyrCell* At(size_t index) const;

  size_t drawCursor = 0;

private:
  std::vector<std::unique_ptr<CEyrCell>> cells_;
  size_t capacity_ = 0;
};
