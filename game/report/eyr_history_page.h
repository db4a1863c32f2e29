#pragma once

#include <cstdint>
#include <memory>

#include "report/eyr_page.h"

class CScrollList;

// A report page of running text in a scroll list.
class CEyrTextPage : public CEyrPageBase {
public:
  static constexpr int32_t ListWidth = 944;
  static constexpr int32_t ListHeight = 600;
  static constexpr int32_t PageKeyLines = 30;

  explicit CEyrTextPage(const char* title);
  ~CEyrTextPage() override;

  // Page Up and Page Down move 30 lines; other input goes to the lines.
  int HandleEvent(CQZEvent& event) override;
  // The lines of a saved block, name = "line" each, up to its closing brace or the end of input; any
  // other statement is reported and answers -2.
  int ReadField(CParser& parser) override;
  int32_t Draw(int32_t layer) override;
  // The lines dropped for a new, empty list.
  void Show() override;
  // The lines as a block of name = "line" pairs. A double quote, which the format cannot hold, becomes a
  // single quote in the line itself too.
  CSaveNode* Write() override;

  CScrollList* GetLines() const { return lines_.get(); }

protected:
  static std::unique_ptr<CScrollList> MakeLines();

  std::unique_ptr<CScrollList> lines_;
};

// The report's history: every line of the message log since the game started. Showing it keeps its lines
// and where the player scrolled to.
class CEyrHistoryPage : public CEyrTextPage {
public:
  static constexpr int32_t PageNumber = 13;

  CEyrHistoryPage();
  ~CEyrHistoryPage() override;

  void Show() override {}
  // Wrapped to the list's width.
  void AddLine(const char* text);
};
