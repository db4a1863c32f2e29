/*
 * Checks the report's line charts: how series store values, how legend boxes switch lines, where
 * lines land on the frame, and how values are written and read back. A page owns its series; the
 * largest stored value sets the vertical scale, and each series doubles as the box that shows or
 * hides its line. The later tests use the country chart, whose series follow country tags. Drawing
 * is tested by comparing pixels, so the tests need no knowledge of how a line is drawn.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/parser.h"
#include "core/save_node.h"
#include "country/country_tag.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "report/eyr_chart_page.h"
#include "report_game.h"
#include "report_support.h"

namespace {
namespace eyr_chart_page_test {

namespace {

using EyrChart = ReportScreenTest;

// Adds the values one by one through AddValue, so they meet the same clamping and limit as any
// others.
std::unique_ptr<CEyrGraphSeries> Series(const char* label, std::vector<float> values, uint16_t colour = 0x07E0) {
  auto series = std::make_unique<CEyrGraphSeries>(label, colour);
  for (float value : values) series->AddValue(value);
  return series;
}

TEST_F(EyrChart, ValuesAreClampedAndASeriesHoldsThreeHundredAndOne) {
  struct Case {
    float given, stored;
  };
  // Values are kept within 0 to 1 000 000, and the largest is taken from the stored value, not the
  // given one.
  for (const Case& c : {Case{-5.0f, 0.0f}, Case{2000000.0f, 1000000.0f}, Case{12.5f, 12.5f}, Case{0.0f, 0.0f}}) {
    CEyrGraphSeries series("FRAN", 0);
    series.AddValue(c.given);
    ASSERT_EQ(series.GetValues().size(), 1u);
    EXPECT_EQ(series.GetValues()[0], c.stored) << c.given;
    EXPECT_EQ(series.GetLargest(), c.stored) << c.given;
  }
  CEyrGraphSeries full("FRAN", 0);
  for (int i = 0; i < 301; ++i) full.AddValue(float(i));
  // The 302nd value is dropped and the oldest is not pushed out, so the last one stays 300.
  full.AddValue(7.0f);
  ASSERT_EQ(full.GetValues().size(), 301u);
  EXPECT_EQ(full.GetValues().back(), 300.0f);
}

TEST_F(EyrChart, LabelsAreCutAndABoxClickedTogglesItsLine) {
  CEyrChartPage page("chart");
  page.AddSeries(Series(std::string(300, 'x').c_str(), {1.0f}));
  page.AddSeries(Series("BOUR", {2.0f}));
  // 300 characters are cut to 255.
  EXPECT_EQ(std::strlen(page.GetSeries()[0]->GetLabel()), 255u);
  // The boxes get their places here, so this must come before their coordinates are read.
  page.LayOut();
  CEyrGraphSeries& second = *page.GetSeries()[1];
  EXPECT_TRUE(second.IsDown());
  const int32_t x = second.GetX() + 8, y = second.GetY() + 8;
  // A whole click: move onto the box, press, release. It returns the answer to the press, which is
  // not 0 when a box took it.
  auto click = [&] {
    page.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    const int down = page.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    page.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
    return down;
  };
  EXPECT_NE(click(), 0);
  EXPECT_FALSE(second.IsDown());
  EXPECT_TRUE(page.GetSeries()[0]->IsDown());
  click();
  EXPECT_TRUE(second.IsDown());
  // A press away from the boxes is not taken.
  EXPECT_EQ(page.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 1000, 10)), 0);
}

// The rows of the plot where a line drawn at a steady value changes the frame: the chart drawn with
// the line hidden against it shown.
TEST_F(EyrChart, ALineStandsByTheScaleAndAnAllZeroChartLiesOnTheAxis) {
  struct Case {
    float value;
    int32_t firstRow, lastRow;
  };
  // 235 pixels span the largest value; the axis picture covers the origin row itself.
  for (const Case& c : {Case{50.0f, 141, 143}, Case{1000000.0f, 141, 143}, Case{0.0f, 376, 378}}) {
    CEyrChartPage page("chart");
    page.AddSeries(Series("FRAN", std::vector<float>(301, c.value), 0xF800));
    EXPECT_EQ(page.GetVerticalScale(), c.value > 0.0f ? 235.0f / c.value : 0.0f);
    CEyrGraphSeries& series = *page.GetSeries()[0];
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    // Fills the frame with one colour first, so that nothing from the previous drawing counts as a
    // difference. The copy stops at row 400, above the legend, which starts at 405 once laid out;
    // otherwise the box's own change would be taken for the line.
    auto drawn = [&](bool shown) {
      shown ? series.SetDown() : series.SetUp();
      frame->Fill(0x1234);
      page.Draw(0);
      std::vector<uint16_t> pixels;
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 1024; ++x) pixels.push_back(*reinterpret_cast<uint16_t*>(frame->GetPixelAddress(x, y)));
      return pixels;
    };
    const std::vector<uint16_t> hidden = drawn(false), shown = drawn(true);
    // The bounds start inside out, so the first differing pixel sets all four. If no pixel
    // differed, the row checks would still pass, but right would stay -1 and fail the last check.
    int32_t top = 400, bottom = -1, left = 1024, right = -1;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 1024; ++x)
        if (hidden[size_t(y * 1024 + x)] != shown[size_t(y * 1024 + x)])
          top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
    EXPECT_GE(top, c.firstRow) << c.value;
    EXPECT_LE(bottom, c.lastRow) << c.value;
    EXPECT_LE(left, CEyrChartPage::OriginX + 1) << c.value;
    // With 301 values the line must run across the full width of the plot.
    EXPECT_GE(right, CEyrChartPage::OriginX + CEyrChartPage::PlotWidth - 1) << c.value;
  }
}

TEST_F(EyrChart, WrittenValuesAreReadBackByLabelWhateverItsCase) {
  CEyrChartPage page("chart");
  page.AddSeries(Series("FRAN", {0.0f, 12.5f, 1000000.0f}));
  page.AddSeries(Series("BOUR", {3.0f}));
  {
    CSaveNode* block = page.Write();
    // The inner block ends the writer's life before the file is read back.
    CParser writer("chart.txt", "w");
    CSavePairNode pair(new CSaveKeywordNode("chart"), block);
    ASSERT_EQ(pair.Write(writer, 0), 0);
  }
  // After the page's opening brace, with a series the copy lacks.
  std::string text = dir.Read("chart.txt");
  const size_t brace = text.find('{');
  ASSERT_NE(brace, std::string::npos);
  // The reader starts after the opening brace, so the text is cut there and its closing brace ends
  // the field. GONE comes first to show that an unknown label is skipped together with its values
  // and the rest is still read.
  dir.Write("values.txt", "GONE = { 1, 2 }\n" + text.substr(brace + 1));

  CEyrChartPage copy("copy");
  // Lower case on purpose: the file has FRAN.
  copy.AddSeries(std::make_unique<CEyrGraphSeries>("fran", 0));
  copy.AddSeries(std::make_unique<CEyrGraphSeries>("BOUR", 0));
  CParser parser("values.txt", "r");
  EXPECT_EQ(copy.ReadField(parser), 0);
  EXPECT_EQ(copy.GetSeries()[0]->GetValues(), page.GetSeries()[0]->GetValues());
  EXPECT_EQ(copy.GetSeries()[1]->GetValues(), page.GetSeries()[1]->GetValues());
  // The maximum must follow from the values read, as nothing else was added to this page.
  EXPECT_EQ(copy.GetMaximum(), 1000000.0f);
}

class EyrCountryChart : public ReportGame {};

TEST_F(EyrCountryChart, TheSampleOffersEightNationsLaidOutInTwoLegendRows) {
  CEyrCountryChartPage page("countries");
  std::vector<std::string> labels;
  for (const auto& series : page.GetSeries()) labels.push_back(series->GetLabel());
  EXPECT_EQ(labels, (std::vector<std::string>{"C113", "BOUR", "FLAN", "NORM", "BYZA", "FRAN", "GERM", "SWED"}));
  page.LayOut();
  struct Place {
    size_t index;
    int32_t x, y;
  };
  // Four boxes to a row, 157 pixels apart: 80 + 3 * 157 = 551. The fifth starts the second row, 20
  // pixels lower.
  for (const Place& p : {Place{0, 80, 405}, Place{3, 551, 405}, Place{4, 80, 425}, Place{7, 551, 425}}) {
    EXPECT_EQ(page.GetSeries()[p.index]->GetX(), p.x) << p.index;
    EXPECT_EQ(page.GetSeries()[p.index]->GetY(), p.y) << p.index;
  }
  const uint32_t colour = GetCountryColor(FRAN);
  const CEyrGraphSeries& fran = *page.GetSeries()[5];
  // The country's colour is taken apart from its lowest byte upwards, and the parts go to
  // MakeColour16 in that order.
  EXPECT_EQ(fran.colour, MakeColour16(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
  EXPECT_EQ(fran.lineColour, fran.colour);
  EXPECT_TRUE(fran.IsDown());

  page.OnYearEnd();
  page.OnYearEnd();
  // Each year end adds one value to every series, so two calls give two, both 0 here.
  for (const auto& series : page.GetSeries()) EXPECT_EQ(series->GetValues(), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(page.GetMaximum(), 0.0f);
}

TEST_F(EyrCountryChart, ATagChangeRelabelsItsSeriesAlone) {
  CEyrCountryChartPage page("countries");
  const uint32_t newId = CountryIdOfTag("C001");
  ASSERT_NE(newId, 0u);
  // The new id goes first. FRAN is the sixth series, and the same object must be found under the
  // new label, whatever its case, while its neighbour keeps its own.
  page.OnCountryTagChanged(newId, FRAN);
  EXPECT_EQ(page.FindSeries("FRAN"), nullptr);
  EXPECT_EQ(page.FindSeries("c001"), page.GetSeries()[5].get());
  EXPECT_STREQ(page.GetSeries()[4]->GetLabel(), "BYZA");
}

TEST_F(EyrCountryChart, APageLinkMeasuresItsNameAndShowsItsPage) {
  StartGame();
  CFont* font = CFontRegistry::GetFont(CEyrCheckBox::FontFile);
  CEyrPageLink link(font, "Armies", 9);
  EXPECT_EQ(link.GetWidth(), font->GetTextWidth("Armies"));
  EXPECT_EQ(link.GetHeight(), font->GetHeight());
  // Opened first, so that the link has a window in which to change the page.
  window->Open();
  link.Activate();
  EXPECT_EQ(window->GetCurrentPageNumber(), 9);
}

}  // namespace

}  // namespace eyr_chart_page_test
}  // namespace
