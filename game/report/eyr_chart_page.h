#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/control.h"
#include "gfx/text_widgets.h"
#include "report/eyr_page.h"

class CCountry;
class CFont;
class CGraphicElement;
class CParser;
class CSaveNode;

// A check box of the report with a text key as its label, printed beside the box and underlined in the
// box's colour. Down means checked. Pressing it toggles it.
class CEyrCheckBox : public CControl {
public:
  static constexpr const char* Picture = "gfx\\interface\\eyr\\eyr_btn_check_false.bmp";
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";
  static constexpr size_t LabelSize = 256;

  // The label is cut to 255 characters.
  CEyrCheckBox(const char* label, uint16_t colour);

  int32_t Draw(int32_t layer) override;

  void SetLabel(const char* label);
  const char* GetLabel() const { return label_; }

  uint16_t colour = 0;  // in the display's pixel format

private:
  char label_[LabelSize];
};

// One line of a chart: a value per year, at most 301, with a check box that shows or hides it. The
// label is a country tag.
class CEyrGraphSeries : public CEyrCheckBox {
public:
  static constexpr size_t Capacity = 301;
  static constexpr float MaxValue = 1000000.0f;

  CEyrGraphSeries(const char* label, uint16_t colour);

  // Clamped to 0 .. 1,000,000; dropped once the series is full.
  void AddValue(float value);
  // The values as a block of floats.
  CSaveNode* WriteValues() const;
  // After the block's "{": numbers up to and including its "}", commas passed over, each added as by
  // AddValue. Answers 0, also when the input ends first.
  int ReadValues(CParser& parser);
  // Half-blended lines between the values a .. b, b cut to the last value, rising from the origin by
  // scale pixels per unit.
  void DrawLine(size_t a, size_t b, float scale) const;

  const std::vector<float>& GetValues() const { return values_; }
  float GetLargest() const { return largest_; }

  uint16_t lineColour = 0;
  int32_t originX = 0;
  int32_t originY = 0;

private:
  std::vector<float> values_;
  float largest_ = 0.0f;
};

// A page of line charts: a series per line, a legend of their check boxes under the chart, the value
// and year axes.
class CEyrChartPage : public CEyrPageBase {
public:
  static constexpr const char* VerticalAxis = "gfx\\interface\\eyr\\eyr_graph_vline.bmp";
  static constexpr const char* HorizontalAxis = "gfx\\interface\\eyr\\eyr_graph_hline.bmp";
  static constexpr const char* LabelFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr int32_t OriginX = 105;
  static constexpr int32_t OriginY = 377;
  static constexpr int32_t PlotWidth = 460;  // the 301st value stands this far right of the origin
  static constexpr int32_t AxisHeadroom = 47;
  static constexpr int32_t LegendLeft = 80;
  static constexpr int32_t LegendTop = 405;
  static constexpr int32_t LegendStep = 157;
  static constexpr int32_t LegendWrap = 620;
  static constexpr int32_t LegendRow = 20;

  explicit CEyrChartPage(const char* title);
  ~CEyrChartPage() override;

  // The first check box that takes the event answers for the page; 0 when none does.
  int HandleEvent(CQZEvent& event) override;
  // The series' value blocks by label, after the page's "{", up to its "}". A label that names no series
  // is passed over.
  int ReadField(CParser& parser) override;
  int32_t Draw(int32_t layer) override;
  // One pair per series: its label = its values.
  CSaveNode* Write() override;

  // Appended, shown.
  virtual void AddSeries(std::unique_ptr<CEyrGraphSeries> series);
  virtual void FormatAxisValue(char* buffer, size_t size, float value);
  virtual float GetDefaultMaximum() { return 0.0f; }

  // Places the legend's boxes and the series' origins, as drawing does.
  void LayOut();
  // The largest value of all series, at least the default maximum.
  float GetMaximum();
  // Pixels per unit: the vertical axis' height less its headroom over the maximum; 0 when that is 0.
  float GetVerticalScale();
  // Case ignored; null when none.
  CEyrGraphSeries* FindSeries(const char* label) const;
  const std::vector<std::unique_ptr<CEyrGraphSeries>>& GetSeries() const { return series_; }

private:
  std::vector<std::unique_ptr<CEyrGraphSeries>> series_;
  std::unique_ptr<CGraphicElement> verticalAxis_;
  std::unique_ptr<CGraphicElement> horizontalAxis_;
};

// A chart of every country the scenario offers, a line each in the country's map colour.
class CEyrCountryChartPage : public CEyrChartPage {
public:
  explicit CEyrCountryChartPage(const char* title);

  // A value for each live, offered country whose series is there.
  void OnYearEnd() override;
  // The series of the old tag takes the new one.
  void OnCountryTagChanged(uint32_t newId, uint32_t oldId) override;
  // What the chart records of a country each year: nothing yet.
  virtual float GetCountryValue(CCountry&) { return 0.0f; }
};

// A label naming a report page by number, white in its font. Activate shows that page.
class CEyrPageLink : public CTextWidget {
public:
  CEyrPageLink(CFont* font, const char* name, int32_t pageNumber);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // The report window's page of the number; nothing without a window.
  void Activate();

  CFont* font = nullptr;
  int32_t pageNumber = 0;
};
