/*
 * Draws line charts whose series double as their legend's check boxes. Values enter a series
 * through AddValue, at year end or when a save is read, and leave through DrawLine or WriteValues.
 * On each draw the page lays out first, then takes one scale from the largest value over its
 * series and gives it to the checked lines, so they share an axis. Series are found by label, in
 * saves as well as at year end, which makes the country tag the key that a tag change has to carry
 * over.
 */
#include "report/eyr_chart_page.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/scenario_info.h"
#include "core/lexer.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"
#include "report/eyr_window.h"

namespace {

CDrawImage* Frame() { return CDisplayManager::GetFrameImage(); }

void CopyLabel(char (&to)[CEyrCheckBox::LabelSize], const char* from) {
  std::snprintf(to, sizeof to, "%s", from ? from : "");
}

uint16_t CountryColour16(uint32_t id) {
  const uint32_t colour = GetCountryColor(id);
  return MakeColour16(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

// Live and offered by the scenario, in id order.
template <typename Visit>
void ForEachChartCountry(Visit visit) {
  const ScenarioInfo* info = GetScenarioInfo();
  if (!info) return;
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]; country && info->HasNation(id)) visit(id, *country);
}

}  // namespace

// --- Check box ---

CEyrCheckBox::CEyrCheckBox(const char* label, uint16_t boxColour)
    : CControl(Picture, 0, char(NoHotkey)), colour(boxColour) {
  CopyLabel(label_, label);
  momentary = 0;
}

void CEyrCheckBox::SetLabel(const char* label) { CopyLabel(label_, label); }

int32_t CEyrCheckBox::Draw(int32_t layer) {
  CDrawImage* frame = Frame();
  CFont* font = CFontRegistry::GetFont(FontFile);
  if (frame && font) {
    // Room for the 4-character prefix and a text of label length; a longer text from the database
    // is cut, to 263 characters in all.
    char text[LabelSize + 8];
    std::snprintf(text, sizeof text, "%%000%s", TextDatabase().GetText(label_));
    const int32_t left = GetX() + GetWidth() + 3;
    const int32_t textTop = GetY() + (GetHeight() - font->GetHeight()) / 2;
    const int32_t right = left + font->GetTextWidth(text);
    font->DrawText(text, left, textTop, frame, colour);
    frame->penColour = colour;
    const int32_t underline = textTop + font->GetHeight();
    frame->DrawLine(left, underline, right, underline);
    frame->DrawLine(left, underline + 1, right, underline + 1);
  }
  return CControl::Draw(layer);
}

// --- Series ---

CEyrGraphSeries::CEyrGraphSeries(const char* label, uint16_t seriesColour)
    : CEyrCheckBox(label, seriesColour), lineColour(seriesColour) {
  values_.reserve(Capacity);
}

void CEyrGraphSeries::AddValue(float value) {
  // Negative values count as 0, so a line does not drop below the origin.
  value = std::clamp(value, 0.0f, MaxValue);
  if (values_.size() < Capacity)
    values_.push_back(value);
  else
    DebugTrace("no room for addtail in oblist\n");
  largest_ = std::max(largest_, value);
}

CSaveNode* CEyrGraphSeries::WriteValues() const {
  auto* block = new CSaveBlockNode;
  for (float value : values_) block->AddChild(new CSaveFloatNode(value));
  return block;
}

int CEyrGraphSeries::ReadValues(CParser& parser) {
  CLexer& lexer = parser.Lexer();
  // Values are added to those the series already has; tokens other than numbers and the closing
  // brace are skipped.
  while (lexer.NextToken()) {
    const CToken& token = lexer.Current();
    if (token.id == TOKEN_CLOSE_BRACE) break;
    if (token.id == TOKEN_NUMBER) AddValue(StringToFloat(token.text));
  }
  return 0;
}

void CEyrGraphSeries::DrawLine(size_t a, size_t b, float scale) const {
  CDrawImage* frame = Frame();
  if (!frame || values_.empty()) return;
  // Relies on the empty test above, as size() - 1 would wrap around at 0. A single value gives b =
  // 0, so no line is drawn.
  b = std::min(b, values_.size() - 1);
  frame->penColour = lineColour;
  // Multiplied before dividing, so the whole-number division loses little: index 150 lies 150 *
  // 460 / 300 = 230 right of the origin, index 1 lies 1.
  auto xAt = [this](size_t i) { return originX + int32_t(i) * CEyrChartPage::PlotWidth / int32_t(Capacity - 1); };
  // Screen y grows downward, so the height is taken from the origin: 50 at scale 2 from 377 gives
  // 277.
  auto yAt = [this, scale](size_t i) { return originY - int32_t(std::lround(values_[i] * scale)); };
  for (size_t i = a; i < b; ++i) frame->DrawBlendedLine(xAt(i), yAt(i), xAt(i + 1), yAt(i + 1));
}

// --- Chart page ---

CEyrChartPage::CEyrChartPage(const char* title)
    : CEyrPageBase(title),
      verticalAxis_(std::make_unique<CGraphicElement>(VerticalAxis)),
      horizontalAxis_(std::make_unique<CGraphicElement>(HorizontalAxis)) {
  verticalAxis_->SetPosition(100, 110);
  horizontalAxis_->SetPosition(100, OriginY);
}

CEyrChartPage::~CEyrChartPage() = default;

void CEyrChartPage::AddSeries(std::unique_ptr<CEyrGraphSeries> series) {
  series->SetDown();
  series_.push_back(std::move(series));
}

void CEyrChartPage::FormatAxisValue(char* buffer, size_t size, float value) {
  std::snprintf(buffer, size, "%d", int(value));
}

CEyrGraphSeries* CEyrChartPage::FindSeries(const char* label) const {
  for (const auto& series : series_)
    if (strcasecmp(series->GetLabel(), label) == 0) return series.get();
  return nullptr;
}

int CEyrChartPage::HandleEvent(CQZEvent& event) {
  for (const auto& series : series_)
    if (const int answer = series->HandleEvent(event)) return answer;
  return 0;
}

void CEyrChartPage::LayOut() {
  int32_t x = LegendLeft, y = LegendTop;
  for (const auto& series : series_) {
    // Boxes stand at 80, 237, 394 and 551; the next would be at 708, past 620, so a row holds
    // four.
    if (x > LegendWrap) {
      x = LegendLeft;
      y += LegendRow;
    }
    series->SetPosition(x, y);
    series->originX = OriginX;
    series->originY = OriginY;
    x += LegendStep;
  }
}

float CEyrChartPage::GetMaximum() {
  // Unchecked series count too, so hiding a line leaves the scale as it was.
  float maximum = GetDefaultMaximum();
  for (const auto& series : series_) maximum = std::max(maximum, series->GetLargest());
  return maximum;
}

float CEyrChartPage::GetVerticalScale() {
  const float maximum = GetMaximum();
  // With nothing above 0 every line lies on the axis.
  const int32_t span = std::max(0, verticalAxis_->GetHeight() - AxisHeadroom);
  // An axis 247 high has 200 to use; with a maximum of 50 that is 4 pixels per unit. A maximum of
  // 0 must not reach the division.
  return maximum > 0.0f ? float(span) / maximum : 0.0f;
}

int32_t CEyrChartPage::Draw(int32_t layer) {
  CEyrPageBase::Draw(layer);
  // The series' origins are 0 until this has run, so it comes before the lines.
  LayOut();
  const float maximum = GetMaximum();
  const float scale = GetVerticalScale();
  // Lines go first, so the legend and the axes lie over them. DrawLine cuts the end index to the
  // values present.
  for (const auto& series : series_)
    if (series->IsDown()) series->DrawLine(0, CEyrGraphSeries::Capacity - 1, scale);
  for (const auto& series : series_) series->Draw(layer);
  horizontalAxis_->Draw(layer);
  verticalAxis_->Draw(layer);

  CDrawImage* frame = Frame();
  CFont* font = CFontRegistry::GetFont(LabelFont);
  if (!frame || !font) return 0;
  // From the maximum at y 145 down to a fifth of it at 333: a maximum of 1000 gives 1000, 800,
  // 600, 400 and 200.
  for (int k = 5; k >= 1; --k) {
    char value[64], text[72];
    FormatAxisValue(value, sizeof value, maximum * float(k) / 5.0f);
    std::snprintf(text, sizeof text, "%%000%s", value);
    font->DrawTextRight(text, 100, 145 + (5 - k) * 47, frame, 0);
  }
  // The year labels stand 75 values apart, a quarter of the 300 steps between the first and the
  // last: a start in 1066 prints 1066, 1141, 1216, 1291 and 1366.
  const int32_t startYear = GetScenarioInfo() ? GetScenarioInfo()->startYear : 0;
  static constexpr int32_t YearX[5] = {103, 220, 335, 450, 565};
  for (int k = 0; k < 5; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%%000%d", int(startYear + k * 75));
    font->DrawTextCentred(text, YearX[k], 384, frame, 0);
  }
  return 0;
}

CSaveNode* CEyrChartPage::Write() {
  auto* block = new CSaveBlockNode;
  for (const auto& series : series_)
    block->AddChild(new CSavePairNode(new CSaveKeywordNode(series->GetLabel()), series->WriteValues()));
  return block;
}

int CEyrChartPage::ReadField(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      if (parser.rhs.id != TOKEN_OPEN_BRACE) continue;
      // An unknown label's block has to be consumed, or its contents would be read as further
      // statements of the page.
      if (CEyrGraphSeries* series = FindSeries(parser.lhs.text))
        series->ReadValues(parser);
      else if (!parser.SkipValueBlock())
        return 0;
      continue;
    }
    if (parser.EndOfBlock(statement) <= 0) return 0;
  }
}

// --- Country chart ---

CEyrCountryChartPage::CEyrCountryChartPage(const char* title) : CEyrChartPage(title) {
  // Series are made for the countries live at this moment; one that appears later has none, and
  // OnYearEnd passes it over. During construction AddSeries does not reach an override in a class
  // derived from this one.
  ForEachChartCountry([this](uint32_t id, CCountry&) {
    AddSeries(std::make_unique<CEyrGraphSeries>(IdToTag(id), CountryColour16(id)));
  });
}

void CEyrCountryChartPage::OnYearEnd() {
  ForEachChartCountry([this](uint32_t id, CCountry& country) {
    if (CEyrGraphSeries* series = FindSeries(IdToTag(id))) series->AddValue(GetCountryValue(country));
  });
}

void CEyrCountryChartPage::OnCountryTagChanged(uint32_t newId, uint32_t oldId) {
  // Just the label changes; the values and the colour stay those the series had under the old tag.
  if (CEyrGraphSeries* series = FindSeries(IdToTag(oldId))) series->SetLabel(IdToTag(newId));
}

// --- Page link ---

CEyrPageLink::CEyrPageLink(CFont* linkFont, const char* name, int32_t number) : font(linkFont), pageNumber(number) {
  SetName(name);
}

int32_t CEyrPageLink::Draw(int32_t) {
  if (font && target) font->DrawText(GetName(), x, y, target, FormColour(0xFFFF, 0x7FFF));
  return 0;
}

int32_t CEyrPageLink::GetWidth() { return font ? font->GetTextWidth(GetName()) : 0; }

int32_t CEyrPageLink::GetHeight() { return font ? font->GetHeight() : 0; }

void CEyrPageLink::Activate() {
  if (CEyrWindow* window = GetEyrWindow()) window->ShowPageByNumber(pageNumber);
}
