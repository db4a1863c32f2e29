/*
 * Shows the introduction box of a game and turns its button into the event that starts play. The
 * order of calls matters: Fill builds one text separated by semicolons and SetLine spreads it over
 * the columns, then Show calls Layout, which sizes the window from the rows now in them. The
 * columns and arms are drawn into the window's surface once, at layout, while the button is
 * painted again on each Draw. Events go to the button first, then to OfferContent, then to the
 * window.
 */
#include "ui/scenario_info_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/game.h"
#include "app/game_date.h"
#include "app/game_hooks.h"
#include "app/static_fonts.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/date.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"

namespace {

constexpr int32_t InfoFrameTiles = 16;
constexpr int32_t InfoArmsZoomShift = 1;
constexpr int32_t LeftArmsX = 6, RightArmsX = 248, ArmsY = 14;
constexpr int32_t ExtraHeight = 48;
constexpr char EnterKey = 13;

// One entry a column, by index. A text's look thus depends on the column it lands in, not on which
// text it is.
struct CColumnStyle {
  const char* font;
  bool white;  // else beige
};
constexpr CColumnStyle ColumnStyles[CScenarioInfoBox::Columns] = {
    {kFontProforma12, false}, {kFontLafayette30, true}, {kFontProforma12, false}, {kFontProformaB12, true},
    {kFontProforma12, false}, {kFontProforma12, false}, {kFontProforma12, false}, {kFontProforma12, false}};

}  // namespace

// Without an end date hook the default date is used, likewise less one day.
std::string GameLastDayText() {
  const CGameHooks& hooks = GameHooks();
  CDate last = hooks.endDate ? hooks.endDate() : CDate();
  last.Subtract(CDate(1, 0, 0));
  char text[64];
  FormatGameDate(text, sizeof text, last);
  return text;
}

CScenarioInfoBox::CScenarioInfoBox(uint32_t countryId) : countryId_(countryId) {
  for (int32_t i = 0; i < Columns; ++i) {
    // The first five columns are narrow, the last three wide. Both kinds share the middle of the
    // 320 wide box: 80 + 160 / 2 and 16 + 288 / 2 both give 160. A change to a width needs its x
    // changed too.
    auto column = std::make_unique<CScrollList>(i < 5 ? NarrowColumn : WideColumn, ColumnHeight, false, 0);
    column->font = CFontRegistry::GetFont(ColumnStyles[i].font);
    column->colour = ColumnStyles[i].white ? FormColour(0xFFFF, 0x7FFF) : FormColour(0xF6F6, 0x7B76);
    column->centre = 1;
    column->shadow = 1;
    columns_[i] = std::move(column);
  }
}

CScenarioInfoBox::~CScenarioInfoBox() {
  // The screen root may already be gone, hence the test.
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
}

// Empty fields still use up their column: "A;;B" fills columns 0 and 2 and leaves 1 without a row.
// A null text counts as empty. Rows are added to those already there, so a second call does not
// replace the first.
void CScenarioInfoBox::SetLine(const char* text) {
  const std::string line = text ? text : "";
  size_t start = 0;
  for (int32_t i = 0; i < Columns; ++i) {
    const size_t end = line.find(';', start);
    const std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty field adds no row.
    columns_[i]->AddText(field.substr(0, MaxField).c_str());
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

// With all four paragraphs the closing line is the sixth field and lands in column 5, a wide one.
// If prefix_3 is empty the loop stops there, prefix_4 is not looked at and the closing line moves
// up to column 3. An empty prefix_1 does not stop it. A semicolon inside a text would split it
// over two columns.
void CScenarioInfoBox::Fill(const char* prefix) {
  CTextDatabase& texts = TextDatabase();
  const std::string p = prefix ? prefix : "";
  auto text = [&](const char* suffix) { return std::string(texts.GetText((p + suffix).c_str())); };
  std::string line = text("_HEADER") + ";" + text("_1");
  for (const char* suffix : {"_2", "_3", "_4"}) {
    const std::string paragraph = text(suffix);
    if (paragraph.empty()) break;
    line += ";" + paragraph;
  }
  line += ";";
  line += texts.GetText("SCENARIO_STANDSUP_INFO1");
  line += "\n\n";
  // The texts are a pattern with one place for the date; any other conversion leaves them as they are.
  std::string filled = FormatPattern(line.c_str(), {GameLastDayText()});
  // The cut comes off the end, so in an overlong text the closing line is the first to suffer.
  if (filled.size() >= LineSize) filled.resize(LineSize - 1);
  SetLine(filled.c_str());
}

int32_t CScenarioInfoBox::ColumnContentHeight(int32_t i) const {
  const CScrollList* column = GetColumn(i);
  if (!column || !column->font) return 0;
  return int32_t(column->Count()) * column->font->GetHeight();
}

// An id outside the tag range counts as having no country. Without a ruler the religion stays 0;
// without a tag as well, so does the culture.
std::unique_ptr<CCoatOfArmsWidget> MakeCountryCoatOfArms(uint32_t countryId) {
  uint32_t culture = 0, religion = 0;
  const CCountry* country = countryId < CountryTagCount ? Countries[countryId] : nullptr;
  if (const CCharacter* ruler = country ? country->GetRuler() : nullptr) {
    culture = ruler->GetCulture();
    religion = ruler->GetReligion();
  } else if (const CCountryTag* tag = GetCountryTag(countryId)) {
    culture = tag->culture;
  }
  auto arms = std::make_unique<CCoatOfArmsWidget>(countryId, culture, religion);
  if (CCachedImage* picture = arms->GetImage()) picture->SetHasColourKeyPixels(true);
  return arms;
}

void CScenarioInfoBox::ShowCoatOfArms(uint32_t countryId) {
  arms_ = MakeCountryCoatOfArms(countryId);
  arms_->SetZoomShift(InfoArmsZoomShift);
  // Needs the surface that Create makes in Layout. The one widget is drawn twice, moved in
  // between, and is left at the right corner.
  arms_->SetTarget(GetSurface());
  for (const int32_t x : {LeftArmsX, RightArmsX}) {
    arms_->SetPosition(x, ArmsY);
    arms_->Draw(0);
  }
}

void CScenarioInfoBox::Layout() {
  int32_t height = ExtraHeight;
  // Each column adds its gap even when empty, so eight empty ones give 48 + 8 * 5 = 88.
  for (int32_t i = 0; i < Columns; ++i) height += ColumnContentHeight(i) + ColumnGap;
  CPoint at{(GetScreenWidth() - LeftColumnWidth) / 2 - Width / 2, GetScreenHeight() / 2 - height / 2};
  Create(&at, Width, height, InfoFrameTiles);
  DrawColumns();
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
  // The box's final place: a width of 320 gives x = 512 - 160 = 352.
  SetPosition(512 - GetWidth() / 2, BoxY);
}

void CScenarioInfoBox::DrawColumns() {
  for (auto& column : columns_) column->SetTarget(GetSurface());
  ShowCoatOfArms(countryId_);
  int32_t y = FirstColumnY;
  for (int32_t i = 0; i < Columns; ++i) {
    columns_[i]->SetPosition(i < 5 ? NarrowX : WideX, y);
    columns_[i]->Draw(0);
    y += ColumnContentHeight(i) + ColumnGap;
  }
}

// Relative to the window, centred and 16 above the bottom edge: a button 100 wide in a box of 320
// stands at x = 110. Callers add the window's position to get screen coordinates.
CPoint CScenarioInfoBox::ButtonPlace() const {
  if (!button_) return {};
  const int32_t width = const_cast<CTextButton&>(*button_).GetWidth();
  return {(const_cast<CScenarioInfoBox*>(this)->GetWidth() - width) / 2,
          GetHeight() - ButtonMargin - button_->GetHeight()};
}

void CScenarioInfoBox::Show() {
  // Comes first: the button needs the surface and the size of the window made here.
  Layout();
  button_ = std::make_unique<CTextButton>(TextDatabase().GetText(buttonKey_), CFontRegistry::GetFont(kFontProformaB12), 0);
  button_->SetTarget(GetSurface());
  button_->hotkey = EnterKey;
  const CPoint place = ButtonPlace();
  button_->SetPosition(GetX() + place.x, GetY() + place.y);
}

int32_t CScenarioInfoBox::Draw(int32_t layer) {
  if (button_) {
    // Drawn into the surface at its place in the window, then standing at the same place on the screen
    // for the clicks.
    const CPoint place = ButtonPlace();
    button_->SetPosition(place.x, place.y);
    button_->Draw(0);
    button_->SetPosition(GetX() + place.x, GetY() + place.y);
  }
  return CWindow::Draw(layer);
}

int CScenarioInfoBox::HandleEvent(CQZEvent& event) {
  if (button_) {
    const int answer = button_->HandleEvent(event);
    // An answer alone is not a press: only with clicked set does OnButton run. Any other nonzero
    // answer ends the handling here.
    if (answer != 0 && button_->clicked) return OnButton();
    if (answer != 0) return answer;
  }
  if (const int answer = OfferContent(event)) return answer;
  return CWindow::HandleEvent(event);
}

// In a multiplayer game the event carries the local player's number, so the receiver can tell who
// is ready. The host puts it in its own queue, the other players broadcast it.
int CScenarioInfoBox::OnButton() {
  if (!IsMultiplayerGame()) {
    QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
  } else {
    auto ready = std::make_unique<CValueEvent>(_CQZEVT_PLAYER_START_, BroadcastObjectId);
    ready->GetData().value = LocalPlayerNumber();
    if (IsHostOrSinglePlayer())
      QueueEvent(std::move(ready));
    else
      BroadcastEvent(std::move(ready));
  }
  return 1;
}

void FillScenarioInfoBoxSlots() {
  GameHooks().openIntroBox = [](const char* prefix) {
    // Without a screen to show it on, the game starts as the box's button would start it.
    if (!GetScreenRoot()) {
      QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
      return;
    }
    // Without the hook the box is made for country 0.
    const auto& local = EventHooks().localCountry;
    auto* box = new CScenarioInfoBox(local ? local() : 0);
    // Must precede Show, since Layout measures the rows that this adds.
    box->Fill(prefix);
    box->Show();
  };
}
