/*
 * Shows one character with portraits of his relations, his claims, traits, attributes and titles,
 * and keeps a history of the characters looked at. ShowCharacter and GoBack change the history and
 * ask for a rebuild; Rebuild makes new list boxes for the history's last entry, and Draw paints
 * them into the window's surface. HandleEvent passes input to the buttons, boxes and arms and
 * holds back rebuilds until they have finished with it. GetCharacterSheet makes the shared sheet
 * on first request, and it outlives closing until DeleteCharacterSheet.
 */
#include "ui/character_sheet.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/coat_of_arms.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"
#include "ui/ui_hooks.h"

namespace {

// The sheet belongs to this pointer: GetCharacterSheet fills it and the destructor clears it.
// g_shown tells whether the window has been opened, so a closed sheet still exists.
CCharacterSheet* g_sheet = nullptr;
bool g_shown = false;

constexpr uint32_t NoneCountry = 1401;

// PlacedBox hands right and bottom to the list box as width and height, so {36, 312, 64, 64}
// covers x 36 to 100 and is not a box that ends at 64.
struct BoxPlace {
  CRect rect;  // x, y, width, height
  int32_t zoom;
};

// x, y, width, height and zoom of each relation box.
constexpr BoxPlace BoxPlaces[CCharacterSheet::BoxCount] = {
    {{250, 28, 128, 128}, 0},  // portrait
    {{36, 312, 64, 64}, 1},    // liege
    {{184, 420, 74, 64}, 1},   // spouses
    {{100, 420, 64, 64}, 1},   // mother
    {{36, 420, 64, 64}, 1},    // father
    {{120, 312, 380, 32}, 1},  // vassals
    {{36, 532, 210, 64}, 1},   // siblings
    {{280, 420, 190, 64}, 1},  // children
    {{292, 524, 190, 32}, 1},  // heirs
    {{36, 648, 240, 32}, 2},   // court members
    {{292, 632, 208, 36}, 2},  // claims
    {{570, 312, 130, 64}, 1},  // allies
    {{526, 420, 174, 64}, 1},  // friends
    {{526, 524, 174, 64}, 1},  // rivals
};
constexpr BoxPlace TraitsPlace{{394, 52, 218, 36}, 0};

struct Label {
  const char* key;
  int32_t x, y;
};
constexpr Label Labels[] = {{"LIEGE", 36, 288},         {"VASSALS", 248, 288}, {"CHAR_ALLIES", 570, 288},
                            {"PARENTS", 36, 400},       {"SPOUSE", 184, 400},  {"CHILDREN", 280, 400},
                            {"CHAR_FRIENDS", 526, 400}, {"SIBLINGS", 36, 512}, {"SUCCESSORS", 292, 512},
                            {"CHAR_RIVALS", 526, 512},  {"COURTMEM", 36, 632}};

// Per attribute line, top to bottom: label, explanation, the attribute's index, the row of the line.
struct AttributeRow {
  const char* label;
  const char* explanation;
  int index;
  int32_t textY;
  int32_t boxY;
};
// The rows stand in the order of AttributeLine, and AttributeText indexes its government values by
// the same line number, so a reordered row would show another attribute's government value.
constexpr AttributeRow AttributeRows[CCharacterSheet::AttributeLineCount] = {
    {"MARTIAL", "EXPLAIN_ATTR_MART", CAttributes::Martial, 89, 88},
    {"DIPLOMACY", "EXPLAIN_ATTR_DIPL", CAttributes::Diplomacy, 108, 104},
    {"INTRIGUE", "EXPLAIN_ATTR_INTR", CAttributes::Intrigue, 127, 120},
    {"STEWARDSHIP", "EXPLAIN_ATTR_STEW", CAttributes::Stewardship, 148, 136},
};
constexpr int32_t AttributeLabelX = 394;
constexpr int32_t AttributeValueX = 532;
constexpr int32_t AttributeBoxX = 374;

// The order in which events are offered to the boxes, and in which the tooltips look for one.
constexpr CCharacterSheet::Box EventOrder[] = {
    CCharacterSheet::PortraitBox, CCharacterSheet::LiegeBox,    CCharacterSheet::SpousesBox,
    CCharacterSheet::MotherBox,   CCharacterSheet::FatherBox,   CCharacterSheet::VassalsBox,
    CCharacterSheet::AlliesBox,   CCharacterSheet::RivalsBox,   CCharacterSheet::FriendsBox,
    CCharacterSheet::SiblingsBox, CCharacterSheet::ChildrenBox, CCharacterSheet::HeirsBox,
    CCharacterSheet::CourtBox,    CCharacterSheet::ClaimsBox};
// Traits are missing here because DrawTexts draws them. A new box needs a place in BoxPlaces and
// an entry in the event, draw and tooltip orders, or it will not be drawn, clicked or explained.
constexpr CCharacterSheet::Box DrawOrder[] = {
    CCharacterSheet::PortraitBox, CCharacterSheet::LiegeBox,    CCharacterSheet::SpousesBox,
    CCharacterSheet::MotherBox,   CCharacterSheet::FatherBox,   CCharacterSheet::VassalsBox,
    CCharacterSheet::SiblingsBox, CCharacterSheet::ChildrenBox, CCharacterSheet::HeirsBox,
    CCharacterSheet::FriendsBox,  CCharacterSheet::RivalsBox,   CCharacterSheet::AlliesBox,
    CCharacterSheet::CourtBox,    CCharacterSheet::ClaimsBox};
// Traits stand between court members and claims; the traits box is asked in its place.
constexpr int TraitsSlot = -1;
constexpr int TooltipOrder[] = {CCharacterSheet::LiegeBox,    CCharacterSheet::SpousesBox,
                                CCharacterSheet::MotherBox,   CCharacterSheet::FatherBox,
                                CCharacterSheet::PortraitBox, CCharacterSheet::VassalsBox,
                                CCharacterSheet::FriendsBox,  CCharacterSheet::RivalsBox,
                                CCharacterSheet::AlliesBox,   CCharacterSheet::SiblingsBox,
                                CCharacterSheet::ChildrenBox, CCharacterSheet::HeirsBox,
                                CCharacterSheet::CourtBox,    TraitsSlot,
                                CCharacterSheet::ClaimsBox};

CListItems PortraitItems(const CList<CObjectId>& ids) {
  CListItems items;
  for (auto it = ids.Begin(); !it.IsEnd(); it.PostIncrement())
    items.push_back(std::make_unique<CPortraitIcon>(it.GetElement()));
  return items;
}

CListItems PortraitItems(const std::vector<CObjectId>& ids) {
  CListItems items;
  for (const CObjectId& id : ids) items.push_back(std::make_unique<CPortraitIcon>(id));
  return items;
}

CListItems PortraitItemsOfParties(const CCharacter& character, uint32_t kind) {
  std::vector<const CCharacter*> parties;
  character.AppendRelatedParties(kind, parties);
  CListItems items;
  for (const CCharacter* party : parties)
    if (party) items.push_back(std::make_unique<CPortraitIcon>(party->GetId()));
  return items;
}

// The liege, or for a courtier without one the ruler of his country.
CObjectId LiegeOf(const CCharacter& character) {
  if (const CCharacter* liege = character.GetLiege()) return liege->GetId();
  const CCountry* country = character.GetCountry();
  if (country && country->GetRuler() && country->GetCourt().Contains(const_cast<CCharacter*>(&character)))
    return country->GetRuler()->GetId();
  return NullObjectId;
}

// Most loyal first; among equal loyalties the later in the list. A loyalty no scan can beat (below 0,
// or not a number from a damaged file) leaves the first remaining vassal to be taken, so the loop ends.
std::vector<CObjectId> VassalsByLoyalty(const CList<CObjectId>& vassals) {
  std::vector<const CCharacter*> remaining;
  for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* vassal = CCharacter::FromObjectId(it.GetElement())) remaining.push_back(vassal);
  std::vector<CObjectId> ordered;
  // Each round takes the best of those left and erases it. With loyalties 0.5, 0.8 and 0.8 the
  // test with >= lets the third replace the second, so the order is third, second, first. If no
  // loyalty reaches 0, winner stays 0.
  while (!remaining.empty()) {
    float best = 0.0f;
    size_t winner = 0;
    for (size_t i = 0; i < remaining.size(); ++i)
      if (remaining[i]->GetLoyalty() >= best) {
        best = remaining[i]->GetLoyalty();
        winner = i;
      }
    ordered.push_back(remaining[winner]->GetId());
    remaining.erase(remaining.begin() + std::ptrdiff_t(winner));
  }
  return ordered;
}

// The living members of his country's court who are not his children, when he holds a title.
std::vector<CObjectId> CourtMembersOf(CCharacter& character) {
  std::vector<CObjectId> members;
  const CList<CTitle*>& titles = character.GetTitles();
  const CCountry* country = character.GetCountry();
  // The first node is read only after the list is known not to be empty; a first title that is
  // null counts as holding none.
  if (titles.IsEmpty() || !titles.GetHeadNode()->element || !country) return members;
  const CList<CCharacter*>& court = country->GetCourt();
  for (auto it = court.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* member = it.GetElement();
    if (member && member->IsAlive() && !character.IsParentOf(*member)) members.push_back(member->GetId());
  }
  return members;
}

// His claims on titles he does not hold himself.
CListItems ClaimItems(const CCharacter& character) {
  CListItems items;
  const auto& make = UiHooks().makeClaimItem;
  if (!make) return items;
  const CList<CObjectId>& claims = character.GetClaims();
  for (auto it = claims.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* claim = CClaim::FromObjectId(it.GetElement());
    const CTitle* title = claim ? claim->GetTitle() : nullptr;
    // A claim whose object or title cannot be found is dropped, as is one he has already made good
    // by holding the title.
    if (!title || title->GetCurrentHolder() == &character) continue;
    if (auto item = make(it.GetElement())) items.push_back(std::move(item));
  }
  return items;
}

CListItems TraitItems(const CCharacter& character) {
  CListItems items;
  const auto& make = UiHooks().makeTraitItem;
  if (!make) return items;
  const CTraitSet traits = character.GetTraits();
  for (uint32_t id = 0; id < TraitCount; ++id)
    if (traits.Has(id))
      if (CTrait* trait = GetTrait(id))
        if (auto item = make(*trait)) items.push_back(std::move(item));
  return items;
}

// A left-to-right box of the items at its place, drawing into the sheet's surface.
std::unique_ptr<CListBox> PlacedBox(const BoxPlace& place, CListItems items, CImageBase* surface) {
  auto list = std::make_unique<CListBox>(place.rect.left, place.rect.top, place.rect.right, place.rect.bottom,
                                         std::move(items), place.zoom, false);
  list->SetTarget(surface);
  return list;
}

std::unique_ptr<CGraphicElement> Picture(const char* file, CImageBase* target, int32_t x, int32_t y) {
  auto element = std::make_unique<CGraphicElement>(file);
  element->SetTarget(target);
  element->SetPosition(x, y);
  return element;
}

}  // namespace

CCharacterSheet::CCharacterSheet()
    : CWindow(nullptr, Width, Height, 16),
      back_(Text("BACK"), Font(kFontProforma12), 0),
      close_(Text("CLOSE"), Font(kFontProforma12), 0) {
  CImageBase* surface = GetSurface();
  back_.SetPosition(635, 634);
  back_.SetTarget(surface);
  close_.SetPosition(635, 658);
  close_.SetTarget(surface);
  background_ = Picture("gfx\\interface\\char_bground.bmp", surface, 0, 0);
  loyaltyBox_ = Picture("gfx\\interface\\newloyaltybox.bmp", surface, 560, 172);
  // The boxes are the tooltips' hit areas, whole rectangles.
  loyaltyBox_->wholeRectangleHits = 1;
  for (int line = 0; line < AttributeLineCount; ++line) {
    // These get no target because Draw leaves them out; RolloverText uses them to find the
    // attribute line under the pointer.
    attributeBoxes_[line] = Picture("gfx\\interface\\loyaltybox.bmp", nullptr, AttributeBoxX, AttributeRows[line].boxY);
    attributeBoxes_[line]->wholeRectangleHits = 1;
  }
  moneyIcon_ = Picture("gfx\\interface\\icon_money.bmp", surface, 394, 16);
  prestigeIcon_ = Picture("gfx\\interface\\icon_prestige.bmp", surface, 484, 16);
  pietyIcon_ = Picture("gfx\\interface\\icon_piety.bmp", surface, 574, 16);
  Rebuild();
}

CCharacterSheet::~CCharacterSheet() {
  if (g_sheet == this) {
    g_sheet = nullptr;
    g_shown = false;
  }
}

bool CCharacterSheet::IsShown() { return g_sheet && g_shown; }

std::unique_ptr<CListBox> CCharacterSheet::MakeBox(Box box, CListItems items) {
  return PlacedBox(BoxPlaces[box], std::move(items), GetSurface());
}

std::unique_ptr<CListBox> CCharacterSheet::MakeBox(Box box, const CObjectId& character) {
  CListItems items;
  items.push_back(std::make_unique<CPortraitIcon>(character));
  return MakeBox(box, std::move(items));
}

void CCharacterSheet::ShowCharacter(CCharacter& character) {
  if (character.IsPlaceholder()) return;
  // Compares with the last entry only, so showing the same character twice adds nothing, while A,
  // B, A makes three entries and Back retraces them. The boxes are still rebuilt for a repeated
  // character, which brings them up to date.
  if (history_.empty() || !(history_.back() == character.GetId())) history_.push_back(character.GetId());
  // A rebuild under way builds for him.
  if (!rebuilding_) RequestRebuild();
}

// Rebuild replaces the list boxes, and the request may come from inside one of them; replacing it
// at once would destroy an object whose HandleEvent is still running. Several requests during one
// event end in a single rebuild.
void CCharacterSheet::RequestRebuild() {
  // While the boxes handle an event they stay; the rebuild follows once the event has left them.
  if (handling_)
    rebuildPending_ = 1;
  else
    Rebuild();
}

void CCharacterSheet::Open() {
  // The flag keeps the window from being added to the root twice; the sound plays even if the
  // sheet is already open.
  if (!g_shown) {
    if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
    g_shown = true;
  }
  PlayInterfaceSound(OpenSound);
}

// Takes the window off the screen without deleting it, so HandleEvent can call this halfway
// through an event and the history survives until the next Open.
void CCharacterSheet::Close() {
  if (!g_shown) return;
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
  g_shown = false;
}

CCharacter* CCharacterSheet::GetShownCharacter() {
  CPanelOwner* owner = GetPanelOwner();
  if (!owner) return nullptr;
  if (history_.empty()) {
    // Between a ruler's death and the succession the country has nobody to show.
    const CCountry* player = owner->GetPlayerCountry();
    CCharacter* ruler = player ? player->GetRuler() : nullptr;
    if (!ruler) return nullptr;
    // ShowCharacter puts the ruler into the history. Called from Rebuild it does no more than
    // that, because rebuilding_ is set and prevents a nested rebuild; called from Draw it also
    // rebuilds the boxes for him.
    ShowCharacter(*ruler);
  }
  return history_.empty() ? nullptr : CCharacter::FromObjectId(history_.back());
}

// The first entry stays, so there is still somebody to show: A, B, C becomes A, B, while A alone
// is just rebuilt.
void CCharacterSheet::GoBack() {
  if (history_.size() > 1) history_.pop_back();
  RequestRebuild();
}

void CCharacterSheet::Rebuild() {
  rebuildPending_ = 0;
  rebuilding_ = 1;
  CCharacter* character = GetShownCharacter();
  rebuilding_ = 0;
  // The traits and claims boxes take their items from the slots; the others are portraits.
  boxes_[PortraitBox] = MakeBox(PortraitBox, character ? character->GetId() : NullObjectId);
  // Boxes from the character shown before are replaced by empty ones, or they would keep his
  // relations on the screen. The loop starts at LiegeBox as the portrait box has just been made
  // with a null id.
  if (!character) {
    for (int box = LiegeBox; box < BoxCount; ++box) boxes_[box] = MakeBox(Box(box), CListItems());
    traits_ = PlacedBox(TraitsPlace, CListItems(), GetSurface());
    arms_.reset();
    return;
  }
  boxes_[LiegeBox] = MakeBox(LiegeBox, LiegeOf(*character));
  boxes_[SpousesBox] = MakeBox(SpousesBox, PortraitItems(character->GetSpouseList()));
  boxes_[MotherBox] = MakeBox(MotherBox, character->GetMotherId());
  boxes_[FatherBox] = MakeBox(FatherBox, character->GetFatherId());
  const std::vector<CObjectId> vassals = VassalsByLoyalty(character->GetVassals());
  character->RebuildVassalList();
  boxes_[VassalsBox] = MakeBox(VassalsBox, PortraitItems(vassals));
  // Has to come before the siblings and children are read, so that their boxes show the rebuilt
  // family.
  character->RebuildFamilyList();
  boxes_[SiblingsBox] = MakeBox(SiblingsBox, PortraitItems(character->GetSiblings()));
  boxes_[ChildrenBox] = MakeBox(ChildrenBox, PortraitItems(character->GetChildren()));
  CList<CObjectId> heirs;
  boxes_[HeirsBox] = MakeBox(HeirsBox, PortraitItems(character->GetHeirs(heirs)));
  boxes_[FriendsBox] = MakeBox(FriendsBox, PortraitItemsOfParties(*character, RelationKind::Friendship));
  boxes_[RivalsBox] = MakeBox(RivalsBox, PortraitItemsOfParties(*character, RelationKind::Rivalry));
  boxes_[AlliesBox] = MakeBox(AlliesBox, PortraitItemsOfParties(*character, RelationKind::Alliance));
  boxes_[CourtBox] = MakeBox(CourtBox, PortraitItems(CourtMembersOf(*character)));
  boxes_[ClaimsBox] = MakeBox(ClaimsBox, ClaimItems(*character));
  traits_ = PlacedBox(TraitsPlace, TraitItems(*character), GetSurface());
  arms_ = std::make_unique<CCoatOfArmsWidget>(*character);
  arms_->SetTarget(GetSurface());
  if (CCachedImage* picture = arms_->GetImage()) picture->SetHasColourKeyPixels(true);
  arms_->SetPosition(110, 28);
}

int32_t CCharacterSheet::Draw(int32_t layer) {
  SetPosition(Place.x, Place.y);
  // Later steps paint over earlier ones in the surface, so the fill and the background come first.
  // CWindow::Draw is called last, once the surface is complete.
  CDrawImage* surface = GetSurface();
  surface->Fill(WindowShadeKey());
  background_->Draw(0);
  // Back needs an entry to return to, so it is enabled from the second entry on.
  if (history_.size() > 1)
    back_.Enable();
  else
    back_.Disable();
  back_.Draw(0);
  close_.Draw(0);
  CCharacter* character = GetShownCharacter();
  if (character) DrawTexts(*character);
  for (Box box : DrawOrder)
    if (boxes_[box]) boxes_[box]->Draw(0);
  CFont* labels = Font(kFontProforma12);
  for (const Label& label : Labels) labels->DrawText(Text(label.key), label.x, label.y, surface, 0);
  if (arms_) arms_->Draw(0);
  return CWindow::Draw(layer);
}

void CCharacterSheet::DrawTexts(CCharacter& character) {
  CDrawImage* surface = GetSurface();
  Font(kFontLafayette30)->DrawText(NameLine(character).c_str(), 28, 180, surface, 0);
  const std::string origin = std::string(CultureDisplayName(int32_t(character.GetCulture()))) + " " +
                             ReligionDisplayName(int32_t(character.GetReligion()));
  Font(kFontProforma12)->DrawText(origin.c_str(), 28, 154, surface, 0);
  if (traits_) traits_->Draw(0);

  for (int line = 0; line < AttributeLineCount; ++line) {
    const AttributeRow& row = AttributeRows[line];
    Font(kFontLafayette30)
        ->DrawTextShadowed(AttributeText(character, AttributeLine(line)).c_str(), AttributeValueX, row.textY, surface,
                           0);
    Font(kFontProformaB12)->DrawText(Text(row.label), AttributeLabelX, row.textY, surface, 0);
  }

  loyaltyBox_->Draw(0);
  char loyalty[64];
  std::snprintf(loyalty, sizeof loyalty, " (%.1f)", double(character.GetLoyalty()) * 100.0);
  Font(kFontProformaB12)
      ->DrawTextRight((std::string(character.GetLoyaltyLevelText()) + loyalty).c_str(), 732, 178, surface, 0);

  moneyIcon_->Draw(0);
  prestigeIcon_->Draw(0);
  pietyIcon_->Draw(0);
  const CScoreTriple score = character.GetScore();
  const float values[] = {score.GetGold(), score.GetPrestige(), score.GetPiety()};
  // The columns are 90 apart, as the icons are: the icons at x 394, 484 and 574 have their numbers
  // at 428, 518 and 608. The format rounds to whole numbers, so 12.7 prints as 13.
  for (int i = 0; i < 3; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.f", double(values[i]));
    Font(kFontLafayette36)->DrawText(text, 428 + 90 * i, 20, surface, 0);
  }
  DrawTitles(character);
}

void CCharacterSheet::DrawTitles(CCharacter& character) {
  // The list is made for this one draw and receives no events, so it keeps no scroll position
  // between draws.
  CScrollList titles(448, 80, false, 0);
  titles.colour = 0;
  titles.shadow = 0;
  titles.SetPosition(28, 204);
  titles.SetTarget(GetSurface());
  const std::string text = TitlesText(character);
  if (!text.empty()) titles.AddText(text.c_str());
  titles.Draw(0);
}

std::string CCharacterSheet::NameLine(CCharacter& character) {
  const int32_t born = character.GetBirthDate().year;
  // A living character born in 1040 and aged 26 fills the pattern with 1040 and 26; if he died in
  // 1066 it gets 1040 and 1066.
  const std::string age = character.IsAlive()
                              ? FormatPattern(Text("AGE_ALIVE"), {born, character.GetAge()})
                              : FormatPattern(Text("AGE_DEAD"), {born, int32_t(character.GetDeathDate().year)});
  return character.FormatFullName() + " " + age;
}

std::string CCharacterSheet::AttributeText(const CCharacter& character, AttributeLine line) {
  const int32_t own = character.GetAttributes().Get(AttributeRows[line].index);
  const CCountry* country = character.GetCountry();
  char text[32];
  // The country's ruler shows his own value and then the government's, such as 7 (15). Two numbers
  // of at most 11 characters, the three added characters and the end mark make 26, which fits the
  // buffer of 32.
  if (country && country->GetRuler() == &character) {
    const CCourtAttributes government = country->GetGovernmentAttributes();
    const int32_t values[] = {government.martial, government.diplomacy, government.intrigue, government.stewardship};
    std::snprintf(text, sizeof text, "%d (%d)", own, values[line]);
  } else {
    std::snprintf(text, sizeof text, "%d", own);
  }
  return text;
}

std::string CCharacterSheet::TitlesText(CCharacter& character) {
  // Titles are listed for the dead as well. Without titles, a living character with a country gets
  // his court position there; the others get an empty text, and DrawTitles then adds nothing to
  // its list.
  if (!character.GetTitles().IsEmpty()) return FormatTitleList(character.GetTitles());
  if (!character.IsAlive() || character.GetCountryIndex() == NoneCountry) return {};
  return FormatPattern(Text("COURTPOS_INX"),
                       {CourtPositionName(character.GetCourtPosition()), GetCountryName(character.GetCountryIndex())});
}

// The event is moved to the sheet's coordinates for the children and moved back before CWindow
// sees it, so an early return in between would leave it shifted. The first non-zero answer ends
// the search among the children.
int CCharacterSheet::HandleEvent(CQZEvent& event) {
  // The screen root's CLOSEALLWINDOWS and other broadcasts go to the window itself.
  EnterLocalCoordinates(event);
  handling_ = 1;
  int answer = back_.HandleEvent(event);
  if (back_.clicked) GoBack();
  if (answer == 0) {
    answer = close_.HandleEvent(event);
    if (close_.clicked) Close();
  }
  for (Box box : EventOrder) {
    if (answer != 0) break;
    if (boxes_[box]) answer = boxes_[box]->HandleEvent(event);
  }
  if (answer == 0 && arms_) {
    answer = arms_->HandleEvent(event);
    if (arms_->clicked) ClickArms();
  }
  handling_ = 0;
  if (rebuildPending_) Rebuild();
  LeaveLocalCoordinates(event);
  return answer != 0 ? answer : CWindow::HandleEvent(event);
}

void CCharacterSheet::ClickArms() {
  const CCharacter* character = GetShownCharacter();
  CCountry* country = character ? character->GetCountry() : nullptr;
  CPanelOwner* owner = GetPanelOwner();
  if (!country || !owner || !IsRealCountry(country->GetCountryId())) return;
  // The centre below is taken from the selected province, so the capital has to be selected first.
  // A country without a capital leaves the selection as it was, and the map centres on that.
  if (const CProvince* capital = country->GetCapitalProvince()) CMapCamera::SelectProvince(int32_t(capital->GetId()));
  const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(CMapCamera::GetSelectedProvince()));
  CMapCamera::SetMapScroll(centre.x, centre.y);
  CMapCamera::InvalidateMap();
  // Set before the panel is shown, so that the panel opens for this country: the player's own gets
  // the country panel, another the actions panel.
  owner->SetViewedCountry(country);
  owner->ShowPanel(country == owner->GetPlayerCountry() ? CPanelOwner::CountryPanel : CPanelOwner::ActionsPanel, 1);
}

// TraitsSlot is tested before boxes_ is indexed, as it is negative. Where areas overlap, the
// earlier entry of TooltipOrder wins.
CListBox* CCharacterSheet::BoxAt(int32_t x, int32_t y) const {
  for (int slot : TooltipOrder) {
    CListBox* box = slot == TraitsSlot ? traits_.get() : boxes_[slot].get();
    if (box && box->HitTest(x, y)) return box;
  }
  return nullptr;
}

// The answer may point into rollover_, which SecondRolloverText writes too, so a caller can rely
// on it only until the next call of either. A box under the pointer settles the matter even if its
// text is empty; the attribute lines and the loyalty box are not tried then.
const char* CCharacterSheet::RolloverText(const CPoint& point) {
  const int32_t x = point.x - GetX(), y = point.y - GetY();
  if (CListBox* box = BoxAt(x, y)) {
    rollover_ = box->RolloverText({x, y});
    return rollover_.empty() ? nullptr : rollover_.c_str();
  }
  if (close_.HitTest(x, y) || back_.HitTest(x, y)) return nullptr;
  for (int line = 0; line < AttributeLineCount; ++line)
    if (attributeBoxes_[line]->HitTest(x, y)) return Text(AttributeRows[line].explanation);
  if (loyaltyBox_->HitTest(x, y)) {
    CCharacter* character = GetShownCharacter();
    if (!character) return nullptr;
    const CUiHooks& hooks = UiHooks();
    rollover_ = (hooks.vassalPermissionsText ? hooks.vassalPermissionsText(*character) : std::string()) + "\n" +
                (hooks.loyaltyChangeLine ? hooks.loyaltyChangeLine(*character) : std::string());
    return rollover_.c_str();
  }
  return nullptr;
}

// The list boxes and the loyalty box have a second text, the attribute lines none. The loyalty
// part needs both a shown character and a filled slot.
const char* CCharacterSheet::SecondRolloverText(const CPoint& point) {
  const int32_t x = point.x - GetX(), y = point.y - GetY();
  if (CListBox* box = BoxAt(x, y)) {
    rollover_ = box->SecondRolloverText({x, y});
    return rollover_.empty() ? nullptr : rollover_.c_str();
  }
  if (loyaltyBox_->HitTest(x, y)) {
    CCharacter* character = GetShownCharacter();
    const auto& text = UiHooks().loyaltyChangeText;
    if (!character || !text) return nullptr;
    rollover_ = text(*character);
    return rollover_.c_str();
  }
  return nullptr;
}

CCharacterSheet* GetCharacterSheet() {
  // g_sheet is set only when the constructor has returned, so nothing the constructor calls may
  // come back here, or a second sheet would be built inside the first.
  if (!g_sheet) g_sheet = new CCharacterSheet();
  return g_sheet;
}

// For callers that must not create a sheet; null until GetCharacterSheet has made one.
CCharacterSheet* FindCharacterSheet() { return g_sheet; }

void ResetCharacterSheet() {
  // After this, the next GetShownCharacter finds an empty history and starts again from the
  // player's ruler.
  if (g_sheet) g_sheet->ClearHistory();
}

void DeleteCharacterSheet() {
  if (CCharacterSheet* sheet = g_sheet) {
    // The window has to leave the screen root before it is deleted, or the root would keep a
    // pointer to freed memory. The destructor then clears g_sheet, so a second call does nothing.
    sheet->Close();
    delete sheet;
  }
}

void FillCharacterSheetSlots() {
  GameHooks().resetCharacterSheet = ResetCharacterSheet;
  ShellHooks().deleteCharacterSheet = DeleteCharacterSheet;
}
