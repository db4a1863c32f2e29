/*
 * Builds the screen on which a player picks a realm from a scenario, and the map frame that
 * presents one realm. The CRulerSelection constructor reads the scenario's heading, sorts the
 * countries by name and gives each selectable realm a row in the list of its tier. One list is
 * shown at a time, and three buttons switch between them. Events and drawing both begin by
 * refreshing the rows from the session, so realms taken by other players are greyed as the records
 * change. CScenarioMapFrame uses the same kind of scenario info to set the map camera and show
 * arms, portrait and titles.
 */
#include "net/ruler_selection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/scenario_reader.h"
#include "app/shell.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "core/keyword_ids.h"
#include "core/named_flag_list.h"
#include "core/parser.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/scroll_list.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "net/net_session.h"

namespace {

// Title numbers tell the tier by range: below 1000 a county, 1000 to 1262 a duchy, 1263 to 1422 a
// kingdom.
constexpr uint32_t FirstDuchyTitle = 1000;
constexpr uint32_t FirstKingdomTitle = 1263;
constexpr uint32_t LastTitle = 1422;
// The provinces a capital may have for the camera to move there.
constexpr int32_t FirstProvince = 1, LastProvince = 1003;
constexpr uint32_t MaxLevel = 4, MaxSpeed = 7;

uint32_t CultureOf(uint32_t countryId) {
  const CCountryTag* tag = GetCountryTag(countryId);
  return tag ? tag->culture : 0;
}

// A header's options are outside input: each is kept to its range.
uint32_t Clamped(int32_t value, uint32_t maximum) { return uint32_t(std::clamp<int64_t>(value, 0, maximum)); }

// Copies a saved game's options into the settings. A value of -1 leaves the player's own setting
// alone; others are clamped, so a difficulty of 9 becomes 4 and -3 becomes 0.
void WriteSavedOptions(const ScenarioInfo& info) {
  CSettings* settings = GetSettings();
  if (!settings) return;
  CSettingsRecord& record = settings->record;
  if (info.aiAggressiveness != -1) record.aiAggressiveness = Clamped(info.aiAggressiveness, MaxLevel);
  if (info.difficulty != -1) record.difficulty = Clamped(info.difficulty, MaxLevel);
  if (info.gameSpeed != -1) record.gameSpeed = Clamped(info.gameSpeed, MaxSpeed);
}

// The list a realm block's type puts its row in; none for another type.
int TierOfType(uint32_t type) {
  switch (type) {
    case KW_KINGDOM:
      return CRulerSelection::Kingdom;
    case KW_DUCHY:
      return CRulerSelection::Duchy;
    case KW_COUNTY:
      return CRulerSelection::County;
    default:
      return -1;
  }
}

std::unique_ptr<CScrollList> MakeList(int32_t width, int32_t height) {
  auto list = std::make_unique<CScrollList>(width, height, false, 0);
  // A row stays chosen when the pointer is released elsewhere.
  list->clearOnRelease = 0;
  return list;
}

}  // namespace

// --- CRulerRow ---

CRulerRow::CRulerRow(uint32_t countryId)
    : arms_(std::make_unique<CCoatOfArmsWidget>(countryId, CultureOf(countryId), 0)), countryId_(countryId) {
  arms_->SetZoomShift(ArmsZoomShift);
  if (CCachedImage* picture = arms_->GetImage()) picture->SetHasColourKeyPixels(true);
}

CRulerRow::~CRulerRow() = default;

// Two pixels more than the arms, which sets the rows of the list apart.
int32_t CRulerRow::GetHeight() { return arms_->GetHeight() + 2; }

// A disabled row is hit at no point, so a realm taken by another player cannot be clicked. The
// right and lower edges are left out, so a point on the border between two rows belongs to one of
// them.
bool CRulerRow::HitTest(int32_t px, int32_t py) {
  return enabled && px >= x && px < x + Width && py >= y && py < y + GetHeight();
}

int32_t CRulerRow::Draw(int32_t layer) {
  // A row in a list draws on that list's picture, which the selection's constructor sets as its
  // target; without one it draws on the frame. The arms get the same picture at each draw, so they
  // follow a changed target.
  CImageBase* image = target ? static_cast<CImageBase*>(target) : CDisplayManager::GetFrameImage();
  arms_->SetTarget(image);
  arms_->SetPosition(x, y);
  arms_->Draw(layer);
  uint16_t nameColour = FormColour(0xFFFF, 0x7FFF);
  if (mark) nameColour = FormColour(0xF6F6, 0x7B76);
  // Tested last so that grey wins over the mark's colour when a chosen realm has since been taken.
  if (!enabled) nameColour = FormColour(0x8410, 0x4210);
  CFontRegistry::GetFont(NameFont)->DrawText(GetCountryShortName(countryId_), x + NameOffset, y, image, nameColour);
  return 0;
}

// --- CRulerSelection ---

CRulerSelection::CRulerSelection(const char* path) : CDrawable("rulerselection"), path_(path ? path : "") {
  const CGameHooks& hooks = GameHooks();
  RunStep(hooks.clearCountryArray);
  RunStep(hooks.resetCharacterSheet);
  if (CSettings* settings = GetSettings(); settings && settings->optionFlags) settings->optionFlags->Clear();

  lists_[County] = MakeList(ListWidth, ListHeight);
  lists_[Duchy] = MakeList(ListWidth, ListHeight);
  lists_[Kingdom] = MakeList(ListWidth, ListHeight);
  for (auto& list : lists_) list->SetPosition(ListX, ListY);

  // Only the name and the header: nothing of the world is read.
  const std::string fileName = path_ + ".qzg";
  // Emptied before reading, so that a missing file leaves no info rather than that of the scenario
  // read before.
  SetScenarioInfo(nullptr);
  parser_ = std::make_unique<CParser>(fileName.c_str(), "r", CLexer::Missing::Quiet);
  ReadScenarioHeading(*parser_);
  info_ = ::GetScenarioInfo();

  if (info_) {
    // Names are compared byte by byte; one look-up a country, not one a comparison.
    std::vector<std::pair<std::string, uint32_t>> names;
    names.reserve(CountryTagCount);
    for (uint32_t id = 0; id < CountryTagCount; ++id) names.emplace_back(GetCountryShortName(id), id);
    // Countries with equal names stay in the order of their numbers, because the vector is filled
    // that way and the sort is stable.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    for (const auto& [name, id] : names) {
      // The nation is looked up before it is used, as a scenario need not offer each country.
      if (!info_->HasNation(id)) continue;
      const int tier = TierOfType(info_->nations[id]->tier);
      // A realm whose type has no list gets no row and is not counted in realmCount_.
      if (tier < 0) continue;
      auto* row = new CRulerRow(id);
      // The row must know the list's picture, or it would draw straight onto the frame.
      row->target = lists_[tier]->GetTarget();
      lists_[tier]->AddTail(row);
      ++realmCount_;
    }
    for (auto& list : lists_) list->ScrollToTop();
    // Only a saved game replaces the player's settings; for a fresh scenario they stay as they
    // are.
    if (info_->savedGame) WriteSavedOptions(*info_);
  }

  // The pictures must stand in the order of the Tier values, County first, because the loop uses
  // the tier as index.
  const char* const pictures[3] = {CountyButton, DuchyButton, KingdomButton};
  for (uint32_t tier = County; tier <= Kingdom; ++tier)
    buttons_[tier] = std::make_unique<CControl>(pictures[tier], 0, CControl::NoHotkey);
  buttons_[Kingdom]->SetPosition(KingdomButtonX, ButtonY);
  buttons_[Duchy]->SetPosition(DuchyButtonX, ButtonY);
  buttons_[County]->SetPosition(CountyButtonX, ButtonY);
}

CRulerSelection::~CRulerSelection() = default;

// Marks the country's row as chosen in this list. When there is none, the list's choice is left as
// it was, and clearing it is up to the caller.
bool CRulerSelection::SelectInList(CScrollList& list, uint32_t countryId) {
  for (auto* node = list.GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == countryId) {
      list.selected = row;
      return true;
    }
  return false;
}

void CRulerSelection::ClearRows() {
  for (auto& list : lists_) list->selected = nullptr;
}

// Searches from the kingdoms down and makes the list that holds the country the shown one. A
// country without a row leaves tier_ and selected_ unchanged, though no list then has a chosen
// row.
void CRulerSelection::Select(uint32_t countryId) {
  for (const Tier tier : {Kingdom, Duchy, County}) {
    if (SelectInList(*lists_[tier], countryId)) {
      tier_ = tier;
      selected_ = countryId;
      return;
    }
    lists_[tier]->selected = nullptr;
  }
}

// Works out anew which rows can be chosen and which one is marked. Since this runs at each event
// and draw, another player's choice needs no notice of its own. Outside an active session no
// country counts as taken, so all rows are enabled.
void CRulerSelection::UpdateRowStates() {
  std::vector<uint32_t> taken;
  if (const CNetSession* session = GetNetSession(); session && session->IsActive()) {
    auto* table = const_cast<CNetSession*>(session);
    // Cleared records hold no country.
    for (uint32_t i = 0; i < CNetSession::MaxPlayers; ++i)
      if (int32_t(i) != table->GetLocalIndex() && table->Player(i).country > 0)
        taken.push_back(uint32_t(table->Player(i).country));
  }
  for (auto& list : lists_)
    for (auto* node = list->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CRulerRow*>(node->element)) {
        row->enabled = std::find(taken.begin(), taken.end(), row->GetCountryId()) == taken.end() ? 1 : 0;
        row->mark = list->selected == row ? 1 : 0;
      }
}

int CRulerSelection::HandleEvent(CQZEvent& event) {
  // Done before the list sees the event, because the hit test of a row depends on its enabled
  // flag.
  UpdateRowStates();
  CScrollList& list = *lists_[tier_];
  CTextWidget* before = list.selected;
  const bool release = event.GetType() == _CQZEVT_MOUSELBUP_;
  // The choice is cleared before the list handles a release, so that a row found afterwards must
  // come from this very click. If none was hit, the earlier choice is put back below.
  if (release) list.selected = nullptr;
  const int answer = list.HandleEvent(event);
  if (release) {
    if (auto* row = dynamic_cast<CRulerRow*>(list.selected)) {
      selected_ = row->GetCountryId();
      // Refreshed once more so that the mark is on the new row at once.
      UpdateRowStates();
      return 3;
    }
    list.selected = before;
  }
  // The list comes before the buttons: an event it has answered does not reach them.
  if (answer != 0) return answer;
  int pressed = 0;
  for (const Tier tier : {Kingdom, Duchy, County}) {
    pressed = buttons_[tier]->HandleEvent(event);
    // The first button that answers ends the search. A click changes only which list is shown; the
    // chosen realm stays the same even if its row is in another list.
    if (pressed == 0) continue;
    if (buttons_[tier]->clicked) tier_ = tier;
    break;
  }
  return pressed;
}

int32_t CRulerSelection::Draw(int32_t layer) {
  // Needed here too, as other players' records can change between two events.
  UpdateRowStates();
  lists_[tier_]->Draw(layer);
  for (auto& button : buttons_) button->Draw(layer);
  return 0;
}

// --- The title line ---

std::string RulerTitleLine(const CSelectableNation& nation) {
  CTextDatabase& texts = TextDatabase();
  const bool female = nation.female != 0;
  // The rows follow the tier numbers used below, county, duchy and kingdom; the second column is
  // for a female ruler.
  const char* const rulerWords[3][2] = {
      {"TIER_COUNT", "TIER_COUNTESS"}, {"TIER_DUKE", "TIER_DUCHESS"}, {"TIER_KING", "TIER_QUEEN"}};
  bool headed[3] = {};
  // The titles are collected first so that the comma test knows which is the last one kept. A
  // number above LastTitle is dropped and leaves no comma at the end.
  std::vector<uint32_t> titles;
  for (auto it = nation.titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() <= LastTitle) titles.push_back(it.GetElement());
  std::string line;
  for (size_t i = 0; i < titles.size(); ++i) {
    const uint32_t id = titles[i];
    const int tier = id < FirstDuchyTitle ? 0 : id < FirstKingdomTitle ? 1 : 2;
    // The rank is written once for each tier, before its first title. Titles 5, 6 and 1000 of a
    // male ruler give the count's word and two county names, then the duke's word and one duchy.
    if (!headed[tier]) {
      headed[tier] = true;
      line += texts.GetText(rulerWords[tier][female ? 1 : 0]);
      line += ' ';
      line += texts.GetText("TIER_OF");
      line += ' ';
    }
    line += GetCountryShortName(id);
    if (i + 1 < titles.size()) line += ", ";
  }
  return line;
}

// --- CScenarioMapFrame ---

CScenarioMapFrame::CScenarioMapFrame(const ScenarioInfo* info, uint32_t countryId)
    : CDrawable("scenariomapframe"), countryId_(countryId) {
  const uint32_t culture = CultureOf(countryId);
  // Stays null without info or when the scenario does not offer the country. The frame is still
  // built then, with the default portrait and an empty title line.
  const CSelectableNation* nation = info && info->HasNation(countryId) ? info->nations[countryId].get() : nullptr;
  arms_ = std::make_unique<CCoatOfArmsWidget>(countryId, culture, 0);
  if (CCachedImage* picture = arms_->GetImage()) picture->SetHasColourKeyPixels(true);
  arms_->SetPosition(ArmsX, ArmsY);
  portrait_ = std::make_unique<CPortraitWidget>(nation ? nation->dna : CSelectableNation::DefaultDna,
                                                nation && nation->female, culture);
  // Kings and dukes get their own frame over the portrait. Counts and a missing nation share
  // FrameCount.
  const int32_t overlay = !nation                      ? CPortraitWidget::FrameCount
                          : nation->tier == KW_KINGDOM ? CPortraitWidget::FrameKing
                          : nation->tier == KW_DUCHY   ? CPortraitWidget::FrameDuke
                                                       : CPortraitWidget::FrameCount;
  portrait_->SetOverlay(overlay, true);
  portrait_->SetPosition(PortraitX, PortraitY);

  titles_ = std::make_unique<CScrollList>(TitlesWidth, TitlesHeight, false, 0);
  titles_->font = CFontRegistry::GetFont(CScrollList::FontFile);
  titles_->colour = FormColour(0xFFFF, 0x7FFF);
  titles_->shadow = 1;
  titles_->centre = 0;
  titles_->SetPosition(TitlesX, TitlesY);
  if (nation) titleLine_ = RulerTitleLine(*nation);
  titles_->AddText(titleLine_.c_str());

  frame_ = std::make_unique<CGraphicElement>(FramePicture);
  if (CCachedImage* picture = frame_->GetImage()) picture->SetHasColourKeyPixels(true);
  frame_->SetPosition(FrameX, FrameY);

  // The map view begins at the frame picture's own corner, so the picture, drawn later, lies over
  // the map's edge.
  const CPoint origin{FrameX, FrameY};
  const CPoint corner{ViewRight, ViewBottom};
  CMapCamera::ResizeMapView(&origin, &corner);
  SetMapMode(countryId, MapMode);
  CMapCamera::SetMapZoom(MapZoom);
  // A capital the file puts off the map leaves the camera where it is.
  if (info && countryId < ScenarioInfo::CountryCount) {
    // The number comes from the scenario file: 0 or 1004 is out of range, and one too large for a
    // signed value turns negative and fails the same test.
    const int32_t capital = int32_t(info->capitals[countryId]);
    if (capital >= FirstProvince && capital <= LastProvince) {
      const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(capital));
      CMapCamera::SetMapScroll(centre.x, centre.y);
    }
  }
  CMapCamera::InvalidateMap();
}

CScenarioMapFrame::~CScenarioMapFrame() = default;

// Only the title list takes events; the map shown here passes none to the map view.
int CScenarioMapFrame::HandleEvent(CQZEvent& event) { return titles_->HandleEvent(event); }

int32_t CScenarioMapFrame::Draw(int32_t layer) {
  // The map is drawn first and the frame picture over it, then arms, portrait and titles on top.
  // Another order would let the map cover them. Without a map view the rest is still drawn.
  if (CMapView* view = GetMapView()) {
    view->Draw(0);
    view->Draw(2);
    CMapCamera::MarkViewDrawn();
  }
  frame_->Draw(layer);
  arms_->Draw(layer);
  portrait_->Draw(layer);
  titles_->Draw(layer);
  return 0;
}
