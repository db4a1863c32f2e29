/*
 * Builds the end-of-game box and the standard game's box, which share one layout of text columns
 * above a ranking list. Both openers call Fill before Show, because Layout sizes the window from
 * the column texts and the number of rows. Layout then draws the columns, calls AfterColumns,
 * draws the rows and hands the window to the screen root. Rows keep only a country id and look the
 * country up at each use, so a realm may vanish while a box is open. g_standardBox keeps the
 * standard box to one at a time.
 */
#include "ui/ranking_boxes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/static_fonts.h"
#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/image_lock.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"

namespace {

constexpr int32_t RankedCount = 8;
constexpr int32_t RowArmsX = 24, ScoreX = 72, ScoreY = 7, NameX = 136, NameY = 9;
constexpr int32_t ArmsZoomShift = 2;
constexpr int32_t TextHeight = 70;
constexpr int32_t BoxOffsetX = 84;
// One more than CRankingRow::Height, so the list gets a little spare room: nine rows take 270
// while the list is made 279 high.
constexpr int32_t RowPitch = 31;
constexpr int32_t FrameTiles = 16;
constexpr int32_t EndMargin = 26, StandardMargin = 46;

CStandardInfoBox* g_standardBox = nullptr;

// Which columns are white; the others beige (end of game) or gold (standard game).
constexpr bool WhiteColumn[CScenarioInfoBox::Columns] = {false, true, false, true, false, true, false, false};

std::string Text(const std::string& key) { return TextDatabase().GetText(key.c_str()); }

}  // namespace

// --- Ranking rows ---

CRankingRow::CRankingRow(uint32_t countryId) : countryId_(countryId), arms_(MakeCountryCoatOfArms(countryId)) {
  arms_->SetZoomShift(ArmsZoomShift);
}

CRankingRow::~CRankingRow() = default;

int CRankingRow::HandleEvent(CQZEvent& event) {
  // The list moves between drawing and event handling, so the arms take the row's present position
  // before they see the event.
  arms_->SetPosition(x + RowArmsX, y);
  arms_->disabled = 0;
  const int answer = arms_->HandleEvent(event);
  const CCountry* country = countryId_ < CountryTagCount ? Countries[countryId_] : nullptr;
  if (answer != 0 && arms_->clicked && country) {
    if (const CProvince* capital = country->GetCapitalProvince()) {
      const CPoint at = capital->GetTownPosition();
      CMapCamera::SetMapScroll(at.x, at.y);
      CMapCamera::InvalidateMap();
    }
  }
  // The answer stays 0 even after a click that moved the map, so the row never claims an event for
  // itself.
  return 0;
}

int32_t CRankingRow::Draw(int32_t layer) {
  arms_->SetTarget(target);
  arms_->SetPosition(x + RowArmsX, y);
  arms_->Draw(layer);
  // A realm that is gone keeps its place with the tag table's name and no score.
  const CCountry* country = countryId_ < CountryTagCount ? Countries[countryId_] : nullptr;
  // A missing country is drawn with the score 0; its name below is looked up by id and does not
  // need the country.
  const int32_t score = country ? int32_t(country->GetRankingScore()) : 0;
  if (CFont* font = CFontRegistry::GetFont(kFontLafayette30))
    font->DrawTextShadowed(std::to_string(score).c_str(), x + ScoreX, y + ScoreY, target, 0xFFFF);
  if (CFont* font = CFontRegistry::GetFont(kFontProformaB12))
    font->DrawTextShadowed(GetCountryName(countryId_), x + NameX, y + NameY, target, 0xFFFF);
  return 0;
}

std::vector<uint32_t> RankingIds(const CRankingEntry* ranking, uint32_t localCountry) {
  std::vector<uint32_t> ids;
  // A null ranking leaves only the local country. Otherwise eight entries are read without a
  // length check, so the array must hold at least that many. A local country in third place gives
  // 8 ids, one in twelfth place gives 9.
  for (int32_t i = 0; ranking && i < RankedCount; ++i) ids.push_back(ranking[i].countryId);
  if (std::find(ids.begin(), ids.end(), localCountry) == ids.end()) ids.push_back(localCountry);
  return ids;
}

// --- The shared layout ---

CRankingBox::CRankingBox(uint32_t countryId, uint32_t localCountry, int32_t rankingMargin, bool gold)
    : CScenarioInfoBox(countryId), localCountry_(localCountry), rankingMargin_(rankingMargin) {
  const uint16_t other = gold ? FormColour(0xFDE0, 0x7EE0) : FormColour(0xF6F6, 0x7B76);
  for (int32_t i = 0; i < Columns; ++i) {
    CScrollList& column = *GetColumn(i);
    column.colour = WhiteColumn[i] ? FormColour(0xFFFF, 0x7FFF) : other;
    // Column 2 is bold in the end-of-game box only, which is the one that passes gold as false.
    const bool bold = i == 3 || i == 5 || (i == 2 && !gold);
    column.font = CFontRegistry::GetFont(i == 1 ? kFontLafayette30 : bold ? kFontProformaB12 : kFontProforma12);
  }
}

void CRankingBox::Layout() {
  const std::vector<uint32_t> ids = RankingIds(Globals().GetRanking(), localCountry_);
  const int32_t n = int32_t(ids.size());
  // Column 0 is left out of the sum. With nine rows the height is 70, plus each other column's
  // content and gap, plus 270 for the rows.
  int32_t height = TextHeight;
  for (int32_t i = 1; i < Columns; ++i) height += ColumnContentHeight(i) + ColumnGap;
  height += CRankingRow::Height * n;
  // Centred vertically: on a screen 600 high, a box 400 high starts at 300 - 200 = 100.
  CPoint at{(GetScreenWidth() - LeftColumnWidth) / 2 + BoxOffsetX, GetScreenHeight() / 2 - height / 2};
  Create(&at, Width, height, FrameTiles);

  ranking_ = std::make_unique<CScrollList>(Width, RowPitch * n, false, 0);
  ranking_->SetTarget(GetSurface());
  // Counted up from the lower edge: a height of 500 with nine rows and a margin of 26 puts the
  // list at 500 - 270 - 26 = 204.
  rankingY_ = height - CRankingRow::Height * n - rankingMargin_;
  ranking_->SetPosition(0, rankingY_);
  for (const uint32_t id : ids) {
    auto* row = new CRankingRow(id);  // the list owns its rows
    row->target = GetSurface();
    ranking_->AddTail(row);
  }
  // The order matters: the standard box copies its surface in AfterColumns, and rows drawn before
  // that would be in the copy and reappear under each later frame.
  DrawColumns();
  AfterColumns();
  ranking_->ScrollToTop();
  ranking_->Draw(0);
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
}

int32_t CRankingBox::Draw(int32_t layer) {
  if (ranking_) {
    // Rows are drawn on the window's own surface, so the list sits at window coordinates while
    // drawing and at screen coordinates afterwards, ready for events. For a window at (200, 100)
    // with rankingY_ 204, that is (0, 204) and then (200, 304).
    ranking_->SetPosition(0, rankingY_);
    ranking_->Draw(layer);
    ranking_->SetPosition(GetX(), GetY() + rankingY_);
  }
  return CScenarioInfoBox::Draw(layer);
}

int CRankingBox::OfferContent(CQZEvent& event) { return ranking_ ? ranking_->HandleEvent(event) : 0; }

// --- End of the game ---

CGameEndBox::CGameEndBox(uint32_t localCountry, uint32_t winner)
    : CRankingBox(localCountry, localCountry, EndMargin, false), localCountry_(localCountry), winner_(winner) {
  buttonKey_ = "END_BUTTON";
}

void CGameEndBox::Fill() {
  const CCountry* local = localCountry_ < CountryTagCount ? Countries[localCountry_] : nullptr;
  const bool winnerLives = winner_ < CountryTagCount && Countries[winner_];
  // A local realm that no longer exists has no access to ask about, so it gets the good texts only
  // when its own id is the winner's.
  const bool good = localCountry_ == winner_ || (local && winnerLives && local->HasExtraAccess(winner_));
  const std::string prefix = good ? "END_GOOD" : "END_BAD";
  std::string line = Text(prefix + "_HEADER") + ";" + Text(prefix + "_1") + ";" + Text(prefix + "_2");
  ExpandMasterCall(line);
  SetLine(line.c_str());
}

int CGameEndBox::OnButton() {
  // The event is addressed to the broadcast id and only queued here; it carries the winner's
  // country id as its value.
  auto winner = std::make_unique<CValueEvent>(_CQZEVT_GAME_WINNER_, BroadcastObjectId);
  winner->GetData().value = winner_;
  QueueEvent(std::move(winner));
  return 1;
}

// --- The standard game's information ---

CStandardInfoBox::CStandardInfoBox(uint32_t countryId) : CRankingBox(countryId, countryId, StandardMargin, true) {
  buttonKey_ = "RESUME_BUTTON";
  if (CMainInterface* main = GetMainInterface()) main->SaveMapSettings();
  g_standardBox = this;
}

CStandardInfoBox::~CStandardInfoBox() {
  if (CMainInterface* main = GetMainInterface()) main->RestoreMapSettings();
  // Only the box that the pointer names clears it, so the end of another box leaves the registered
  // one in place.
  if (g_standardBox == this) g_standardBox = nullptr;
}

void CStandardInfoBox::Fill(const char* prefix) {
  const std::string p = prefix ? prefix : "";
  std::string line = Text(p + "_HEADER") + ";" + Text(p + "_1");
  // With "_4" empty, the line keeps the heading and paragraphs 1 to 3 and skips the formatter, so
  // it is shown as written.
  bool whole = true;
  for (const char* suffix : {"_2", "_3", "_4", "_5"}) {
    const std::string paragraph = Text(p + suffix);
    if (paragraph.empty()) {
      whole = false;
      break;
    }
    line += ";" + paragraph;
  }
  // A language text is a pattern only for the bounded formatter, with the game's last day.
  if (whole) line = FormatPattern(line.c_str(), {GameLastDayText()});
  // Cut to LineSize - 1 characters, so that the line and its ending zero fit in LineSize.
  if (line.size() >= LineSize) line.resize(LineSize - 1);
  SetLine(line.c_str());
}

void CStandardInfoBox::AfterColumns() {
  CDrawImage* surface = GetSurface();
  if (!surface) return;
  CImageLock lock(*surface);
  if (!lock.Pixels()) return;
  // Two bytes a pixel, stored without gaps: a surface 300 wide takes 600 bytes a row. Copying row
  // by row through GetPixelAddress avoids assuming that the surface's own rows are packed. If an
  // early return is taken, snapshot_ stays empty and Draw skips the wipe.
  const size_t rowBytes = size_t(surface->GetWidth()) * 2;
  snapshot_.resize(rowBytes * size_t(surface->GetHeight()));
  for (int32_t y = 0; y < surface->GetHeight(); ++y)
    std::memcpy(snapshot_.data() + rowBytes * size_t(y), surface->GetPixelAddress(0, y), rowBytes);
}

int32_t CStandardInfoBox::Draw(int32_t layer) {
  // The rows of the last frame are wiped with the picture taken before any was drawn.
  CDrawImage* surface = GetSurface();
  if (surface && !snapshot_.empty()) {
    // The lock ends with this block, before CRankingBox::Draw draws on the same surface.
    CImageLock lock(*surface);
    const size_t rowBytes = size_t(surface->GetWidth()) * 2;
    // A surface whose size no longer matches the copy is left alone, since the copy would be read
    // past its end or in the wrong rows.
    if (lock.Pixels() && snapshot_.size() == rowBytes * size_t(surface->GetHeight()))
      for (int32_t y = 0; y < surface->GetHeight(); ++y)
        std::memcpy(surface->GetPixelAddress(0, y), snapshot_.data() + rowBytes * size_t(y), rowBytes);
  }
  return CRankingBox::Draw(layer);
}

CStandardInfoBox* GetStandardInfoBox() { return g_standardBox; }

void FillRankingBoxSlots() {
  EventHooks().showEndOfGameBox = [](uint32_t localCountry, uint32_t winner) {
    // Without a screen root nobody would own the box, so none is made.
    if (!GetScreenRoot()) return;
    auto* box = new CGameEndBox(localCountry, winner);  // the screen root's window group owns it
    box->Fill();
    box->Show();
  };
  CMainInterfaceHooks& main = MainInterfaceHooks();
  main.standardGameInfoOpen = [] { return g_standardBox != nullptr; };
  main.openStandardGameInfo = [](CMainInterface& interface) {
    if (g_standardBox || !GetScreenRoot()) return;
    auto* box = new CStandardInfoBox(interface.GetCountryId());
    box->Fill("STANDARDGAME_INFO");
    box->Show();
  };
}
