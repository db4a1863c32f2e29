#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/drawable.h"
#include "gfx/text_widgets.h"

class CCoatOfArmsWidget;
class CControl;
class CFont;
class CParser;
class CPortraitWidget;
class CQZEvent;
class CScrollList;
class CSelectableNation;
class ScenarioInfo;

// One realm of the ruler lists: its coat of arms at an eighth of its size and its short name beside it,
// white, light beige while chosen (marked), grey while another player has it.
class CRulerRow : public CTextWidget {
public:
  static constexpr int32_t Width = 194;
  static constexpr int32_t ArmsZoomShift = 3;
  static constexpr int32_t NameOffset = 22;
  static constexpr const char* NameFont = "gfx\\fonts\\proforma12.bmp";

  explicit CRulerRow(uint32_t countryId);
  ~CRulerRow() override;

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  // The arms' height and 2.
  int32_t GetHeight() override;
  // A row another player holds cannot be chosen.
  bool HitTest(int32_t px, int32_t py) override;

  uint32_t GetCountryId() const { return countryId_; }

  uint8_t enabled = 1;

private:
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  uint32_t countryId_;
};

// The realms a game file offers, read from its header and listed by name in three lists, kingdoms,
// duchies and counties, one shown at a time behind three tier buttons. The file stays open while the
// selection lives.
class CRulerSelection : public CDrawable {
public:
  // The current tier, as the lists are kept.
  enum Tier : uint32_t { County = 0, Duchy = 1, Kingdom = 2 };
  static constexpr int32_t ListWidth = 194;
  static constexpr int32_t ListHeight = 376;
  static constexpr int32_t ListX = 780, ListY = 150;
  static constexpr int32_t ButtonY = 58;
  static constexpr int32_t KingdomButtonX = 784, DuchyButtonX = 856, CountyButtonX = 930;
  static constexpr const char* KingdomButton = "gfx\\interface\\frontend\\btn_kingdom.bmp";
  static constexpr const char* DuchyButton = "gfx\\interface\\frontend\\btn_duchy.bmp";
  static constexpr const char* CountyButton = "gfx\\interface\\frontend\\btn_county.bmp";
  static constexpr uint32_t NoRealm = uint32_t(-1);

  // The game path without extension ("scenarios\sample_1066"). What an earlier game left is cleared
  // first: the live countries, the character sheet's history and the named option flags.
  explicit CRulerSelection(const char* path);
  ~CRulerSelection() override;
  CRulerSelection(const CRulerSelection&) = delete;
  CRulerSelection& operator=(const CRulerSelection&) = delete;

  // 3 when a realm row was chosen, else the tier buttons' answer.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  // The realm chosen, NoRealm when none.
  uint32_t GetSelected() const { return selected_ != 0 ? selected_ : NoRealm; }
  // The lists are searched kingdoms, duchies, counties: the first with a row of the realm selects it and
  // shows its tier; the lists searched before lose their selected rows. A realm of no list clears every
  // list's row and keeps the realm and the tier.
  void Select(uint32_t countryId);
  // Every list without a selected row; the realm and the tier stay.
  void ClearRows();

  uint32_t GetTier() const { return tier_; }
  CScrollList* GetList(Tier tier) const { return lists_[tier].get(); }
  CControl* GetTierButton(Tier tier) const { return buttons_[tier].get(); }
  const char* GetPath() const { return path_.c_str(); }
  uint32_t GetRealmCount() const { return realmCount_; }
  // The header read from the file; null when the file had none.
  const ScenarioInfo* GetScenarioInfo() const { return info_; }

private:
  // The rows of realms the other players of a session hold are grey.
  void UpdateRowStates();
  static bool SelectInList(CScrollList& list, uint32_t countryId);

  std::string path_;
  uint32_t realmCount_ = 0;
  uint32_t selected_ = 0;
  const ScenarioInfo* info_ = nullptr;
  std::unique_ptr<CParser> parser_;
  uint32_t tier_ = Kingdom;
  std::unique_ptr<CScrollList> lists_[3];  // by tier: counties, duchies, kingdoms
  std::unique_ptr<CControl> buttons_[3];
};

// The line of a ruler's titles in file order, each tier introduced once, where it first occurs, by its
// ruler word ("King", "Countess", ...) and the text of TIER_OF: "King of France, Duke of Francia".
// Titles outside 0..1422 are passed over.
std::string RulerTitleLine(const CSelectableNation& nation);

// The chosen realm shown beside the ruler lists: the map around its capital in a frame, its coat of
// arms, its ruler's portrait with the frame of his tier, and the line of his titles.
class CScenarioMapFrame : public CDrawable {
public:
  static constexpr const char* FramePicture = "gfx/interface/frontend/scenariomap_frame.bmp";
  static constexpr int32_t FrameX = 320, FrameY = 32;
  // The map view's viewport: its origin and the corner opposite it.
  static constexpr int32_t ViewRight = 736, ViewBottom = 384;
  static constexpr int32_t MapMode = 7;
  static constexpr int32_t MapZoom = 1;
  static constexpr int32_t ArmsX = 290, ArmsY = 327;
  static constexpr int32_t PortraitX = 614, PortraitY = 330;
  static constexpr int32_t TitlesX = 346, TitlesY = 459;
  static constexpr int32_t TitlesWidth = 308, TitlesHeight = 80;

  CScenarioMapFrame(const ScenarioInfo* info, uint32_t countryId);
  ~CScenarioMapFrame() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  uint32_t GetCountryId() const { return countryId_; }
  CScrollList* GetTitles() const { return titles_.get(); }
  CPortraitWidget* GetPortrait() const { return portrait_.get(); }
  CCoatOfArmsWidget* GetArms() const { return arms_.get(); }
  const std::string& GetTitleLine() const { return titleLine_; }

private:
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  std::unique_ptr<CPortraitWidget> portrait_;
  std::unique_ptr<CScrollList> titles_;
  uint32_t countryId_;
  std::unique_ptr<CGraphicElement> frame_;
  std::string titleLine_;
};
