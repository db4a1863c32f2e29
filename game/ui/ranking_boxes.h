#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/text_widgets.h"
#include "ui/scenario_info_box.h"

class CCoatOfArmsWidget;
struct CRankingEntry;

// One realm of the ranking: its coat of arms (a click on it shows the realm's capital), its ranking score
// and its name.
class CRankingRow : public CTextWidget {
public:
  static constexpr int32_t Height = 30;

  explicit CRankingRow(uint32_t countryId);
  ~CRankingRow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetHeight() override { return Height; }

  uint32_t GetCountryId() const { return countryId_; }
  CCoatOfArmsWidget* GetCoatOfArms() const { return arms_.get(); }

private:
  uint32_t countryId_;
  std::unique_ptr<CCoatOfArmsWidget> arms_;
};

// The countries a ranking list shows: the first eight of the ranking, and the local country after them
// when it is not among them.
std::vector<uint32_t> RankingIds(const CRankingEntry* ranking, uint32_t localCountry);

// The layout shared by the end-of-game and standard-game boxes: the introduction box's columns, with
// the ranking list below the text.
class CRankingBox : public CScenarioInfoBox {
public:
  void Layout() override;
  int32_t Draw(int32_t layer) override;

  CScrollList* GetRankingList() const { return ranking_.get(); }
  // Window coordinates.
  int32_t GetRankingY() const { return rankingY_; }

protected:
  // The ranking list's distance above the window's lower edge, besides its rows.
  CRankingBox(uint32_t countryId, uint32_t localCountry, int32_t rankingMargin, bool gold);
  int OfferContent(CQZEvent& event) override;
  // After the columns are drawn, before the ranking rows.
  virtual void AfterColumns() {}

private:
  uint32_t localCountry_;
  int32_t rankingMargin_;
  std::unique_ptr<CScrollList> ranking_;
  int32_t rankingY_ = 0;
};

// Shown to every player when a winner is declared: victory or defeat, the ranking, and a button that
// ends the game.
class CGameEndBox : public CRankingBox {
public:
  CGameEndBox(uint32_t localCountry, uint32_t winner);

  // END_GOOD for the winner's own machine (or a realm the winner grants access), else END_BAD.
  void Fill();
  uint32_t GetWinner() const { return winner_; }

protected:
  int OnButton() override;

private:
  uint32_t localCountry_;
  uint32_t winner_;
};

// The standard game's information (F2): its texts and the ranking. The map settings are saved while it
// is open and restored when it closes.
class CStandardInfoBox : public CRankingBox {
public:
  explicit CStandardInfoBox(uint32_t countryId);
  ~CStandardInfoBox() override;

  // The heading and paragraphs 1 .. 5 of the prefix, up to the first empty one; only all five together
  // are a pattern for the game's last day.
  void Fill(const char* prefix);
  int32_t Draw(int32_t layer) override;

protected:
  int OnButton() override { return 1; }
  void AfterColumns() override;

private:
  std::vector<uint8_t> snapshot_;
};

// The open standard-game box, or null.
CStandardInfoBox* GetStandardInfoBox();

// Fills the event hooks' end-of-game slot and the main interface's F2 slots.
void FillRankingBoxSlots();
