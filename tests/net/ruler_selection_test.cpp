// The ruler selection of a game file's header and the map frame of a chosen realm: the lists by tier and
// name, choosing a realm, the title lines, a realm another player holds, and damaged copies of the
// sample's header.

#include "net/ruler_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/text_database.h"
#include "gfx/control.h"
#include "gfx/scroll_list.h"
#include "map/map_modes.h"
#include "net/net_session.h"
#include "platform/random.h"
#include "platform/session_transport.h"
#include "ruler_screens.h"
#include "support/damage.h"

namespace {
namespace ruler_selection_test {

namespace {

// Checks how a game file's header becomes three lists of realms, one for each tier, and how a
// selection or click moves the tier, the highlighted row and the chosen realm. The helpers walk a
// list's nodes and pick out its ruler rows, by name to check the order or by id to reach one row.
// Other tests pass the header's scenario info on to a map frame and read the shared camera
// afterwards, or write cut and damaged headers and build the lists from those.
constexpr const char* Sample = "scenarios\\sample_1066";

// Keeps the list's own order, so that a comparison checks the sorting as well as the content.
// Elements that are not ruler rows are passed over.
std::vector<std::string> Names(const CScrollList& list) {
  std::vector<std::string> names;
  for (auto* node = list.GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CRulerRow*>(node->element)) names.push_back(GetCountryShortName(row->GetCountryId()));
  return names;
}

// The result is null when no row of the list has this country id; otherwise it is the list's own
// element, so its state and position are the live ones.
CRulerRow* RowOf(const CScrollList& list, uint32_t id) {
  for (auto* node = list.GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == id) return row;
  return nullptr;
}

// Sets only the sex and the titles, which are what the title line cases vary. AddTail keeps the
// titles in the order given, and the line depends on that order.
CSelectableNation Nation(std::initializer_list<uint32_t> titles, bool female) {
  CSelectableNation nation(1);
  nation.female = female ? 1 : 0;
  for (uint32_t title : titles) nation.titles.AddTail(title);
  return nation;
}

using RulerSelection = RulerScreenTest;

}  // namespace

TEST_F(RulerSelection, TheSampleListsItsRealmsByTierAndNameWithTheKingdomsFirst) {
  CRulerSelection rulers(Sample);
  EXPECT_EQ(rulers.GetTier(), CRulerSelection::Kingdom);
  EXPECT_EQ(rulers.GetSelected(), CRulerSelection::NoRealm);
  EXPECT_EQ(rulers.GetRealmCount(), 8u);
  // Byzantium leads although the file's first three blocks are France, Germany and Sweden, so the
  // order comes from the names and not from the file.
  EXPECT_EQ(Names(*rulers.GetList(CRulerSelection::Kingdom)),
            (std::vector<std::string>{"Byzantium", "France", "Germany", "Sweden"}));
  EXPECT_EQ(Names(*rulers.GetList(CRulerSelection::Duchy)),
            (std::vector<std::string>{"Burgundy", "Flanders", "Normandy"}));
  EXPECT_EQ(Names(*rulers.GetList(CRulerSelection::County)), std::vector<std::string>{"Saumur"});
  CRulerRow* france = RowOf(*rulers.GetList(CRulerSelection::Kingdom), FRAN);
  ASSERT_NE(france, nullptr);
  EXPECT_EQ(france->GetHeight(), 18);
}

TEST_F(RulerSelection, SelectShowsTheRealmsTierAndARealmOfNoListClearsTheRowsOnly) {
  CRulerSelection rulers(Sample);
  CScrollList* kingdoms = rulers.GetList(CRulerSelection::Kingdom);
  CScrollList* duchies = rulers.GetList(CRulerSelection::Duchy);
  rulers.Select(FRAN);
  EXPECT_EQ(kingdoms->selected, RowOf(*kingdoms, FRAN));
  // Flanders is a duchy, so this one call has to switch the tier, mark the new row and take the
  // mark off France in the other list.
  rulers.Select(FLAN);
  EXPECT_EQ(rulers.GetTier(), CRulerSelection::Duchy);
  EXPECT_EQ(rulers.GetSelected(), FLAN);
  EXPECT_EQ(kingdoms->selected, nullptr) << "the kingdoms were searched first";
  EXPECT_EQ(duchies->selected, RowOf(*duchies, FLAN));

  // No list holds 999. The marks go in all three tiers, but the chosen realm and the shown tier
  // stay those of Flanders.
  rulers.Select(999);
  for (const auto tier : {CRulerSelection::County, CRulerSelection::Duchy, CRulerSelection::Kingdom})
    EXPECT_EQ(rulers.GetList(tier)->selected, nullptr);
  EXPECT_EQ(rulers.GetSelected(), FLAN);
  EXPECT_EQ(rulers.GetTier(), CRulerSelection::Duchy);
}

TEST_F(RulerSelection, ARowClickChoosesItsRealmAndTheTierButtonsSwitchTheList) {
  CRulerSelection rulers(Sample);
  rulers.Draw(0);
  CRulerRow* france = RowOf(*rulers.GetList(CRulerSelection::Kingdom), FRAN);
  ASSERT_NE(france, nullptr);
  rulers.HandleEvent(*Mouse(_CQZEVT_MOUSELBDOWN_, france->x + 30, france->y + 5));
  EXPECT_EQ(rulers.HandleEvent(*Mouse(_CQZEVT_MOUSELBUP_, france->x + 30, france->y + 5)), 3);
  EXPECT_EQ(rulers.GetSelected(), FRAN);

  CControl* county = rulers.GetTierButton(CRulerSelection::County);
  // Five pixels in from the corner, so that the press and the release both land inside the button.
  const int32_t x = county->GetX() + 5, y = county->GetY() + 5;
  rulers.HandleEvent(*Mouse(_CQZEVT_MOUSELBDOWN_, x, y));
  EXPECT_NE(rulers.HandleEvent(*Mouse(_CQZEVT_MOUSELBUP_, x, y)), 0);
  EXPECT_EQ(rulers.GetTier(), CRulerSelection::County);
  EXPECT_EQ(rulers.GetSelected(), FRAN) << "switching the list keeps the realm";
}

TEST_F(RulerSelection, InASessionTheRealmsOfOtherPlayersAreGreyAndCannotBeChosen) {
  auto hosted = std::make_unique<CNetSession>(MakeHubTransport(MakeSessionHub()));
  hosted->EnumConnections();
  hosted->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
  ASSERT_TRUE(hosted->Host("host"));
  // Moving the unique_ptr below hands over ownership but leaves the session object where it is, so
  // this reference stays valid.
  CNetSession& session = *hosted;
  SetNetSession(std::move(hosted));
  const uint32_t local = uint32_t(session.GetLocalIndex());
  // Both claims are made before the selection is built and drawn, so that its rows can reflect
  // them: Flanders for this player, France for the next index.
  session.Player(local).country = int32_t(FLAN);
  session.Player(local + 1).country = int32_t(FRAN);
  CRulerSelection rulers(Sample);
  rulers.Draw(0);
  CRulerRow* france = RowOf(*rulers.GetList(CRulerSelection::Kingdom), FRAN);
  ASSERT_NE(france, nullptr);
  EXPECT_FALSE(france->enabled);
  // 1280 is Germany, which neither player holds, so its row stays enabled.
  EXPECT_TRUE(RowOf(*rulers.GetList(CRulerSelection::Kingdom), 1280)->enabled);
  EXPECT_TRUE(RowOf(*rulers.GetList(CRulerSelection::Duchy), FLAN)->enabled) << "this player's own";
  rulers.HandleEvent(*Mouse(_CQZEVT_MOUSELBUP_, france->x + 30, france->y + 5));
  EXPECT_EQ(rulers.GetSelected(), CRulerSelection::NoRealm);
  // The session was handed over to shared state, so the test takes it out again before it ends.
  SetNetSession(nullptr);
}

TEST_F(RulerSelection, TitleLinesNameEachTierOnceWhereItFirstOccurs) {
  struct Case {
    std::initializer_list<uint32_t> titles;
    bool female;
    const char* line;
  };
  // DFRA is the duchy of Francia; a title past 1422 is passed over.
  const uint32_t dfra = CountryIdOfTag("DFRA");
  // In the third case France brings the royal title and C113 the county's. Germany is a second
  // kingdom, so it adds its bare name, which gives "King of France, Count of Saumur, Germany".
  const Case cases[] = {
      {{FRAN, dfra}, false, "King of France, Duke of Francia"},
      {{C113}, true, "Countess of Saumur"},
      {{FRAN, C113, 1280}, false, "King of France, Count of Saumur, Germany"},
      {{FRAN, 5000}, true, "Queen of France"},
      {{}, false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(RulerTitleLine(Nation(row.titles, row.female)), row.line);
  }
}

TEST_F(RulerSelection, FrancesMapFrameCentresTheRealmsMapOnParis) {
  CRulerSelection rulers(Sample);
  CScenarioMapFrame frame(rulers.GetScenarioInfo(), FRAN);
  // The view is 736 - 320 = 416 pixels wide and 384 - 32 = 352 high. It is shared camera state, so
  // it is read after the frame's constructor has set it.
  const CRect view = CMapCamera::GetViewRect();
  EXPECT_EQ(view.left, 320);
  EXPECT_EQ(view.top, 32);
  EXPECT_EQ(view.right, 736);
  EXPECT_EQ(view.bottom, 384);
  EXPECT_EQ(CurrentMapMode(), 7);
  EXPECT_EQ(ViewingCountry(), FRAN);
  EXPECT_EQ(CMapCamera::GetMapZoom(), 1);
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  EXPECT_EQ(CMapCamera::GetMapCentre().x, paris.x);
  EXPECT_EQ(CMapCamera::GetMapCentre().y, paris.y);
  EXPECT_EQ(frame.GetTitleLine(), "King of France, Duke of Francia");
  EXPECT_TRUE(frame.GetPortrait()->HasOverlay(CPortraitWidget::FrameKing));
  frame.Draw(0);
  EXPECT_FALSE(CMapCamera::IsMapDirty()) << "the map frame draws the view itself";
}

TEST_F(RulerSelection, ACapitalOffTheMapLeavesTheCamera) {
  CRulerSelection rulers(Sample);
  // The const is cast away so that the test can put bad capitals into the same object that the
  // frame reads.
  auto* info = const_cast<ScenarioInfo*>(rulers.GetScenarioInfo());
  ASSERT_NE(info, nullptr);
  // Gives the camera a known place first, against which the centre is compared after each frame is
  // built.
  CMapCamera::SetMapScroll(4000, 3000);
  const CPoint before = CMapCamera::GetMapCentre();
  for (const uint32_t capital : {0u, 1004u, 0xFFFFFFFFu}) {
    info->capitals[FRAN] = capital;
    CScenarioMapFrame frame(info, FRAN);
    EXPECT_EQ(CMapCamera::GetMapCentre().x, before.x);
    EXPECT_EQ(CMapCamera::GetMapCentre().y, before.y);
  }
}

TEST_F(RulerSelection, CutAndDamagedHeadersNeverBreakTheListsAndOfferOnlyWholeNationBlocks) {
  const std::string bytes = dir.Read("scenarios/sample_1066.qzg");
  // The header ends before the first country's block; only whole nation blocks may be offered.
  const size_t headerEnd = bytes.find("capital");
  ASSERT_NE(headerEnd, std::string::npos);
  CRandom random;
  // The fixed seed gives the same 40 copies on every run, so a failure can be repeated from the
  // traced n.
  random.Seed(52);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    // The 200 bytes kept after the header let the damage fall on the text behind it too.
    std::string copy = Damaged(bytes.substr(0, headerEnd + 200), n, random);
    dir.Write("scenarios/damaged.qzg", copy);
    // The selection takes the path without its extension, while the file is written with .qzg.
    CRulerSelection rulers("scenarios\\damaged");
    uint32_t rows = 0;
    for (const auto tier : {CRulerSelection::County, CRulerSelection::Duchy, CRulerSelection::Kingdom})
      rows += rulers.GetList(tier)->Count();
    // The three lists together must hold as many rows as the selection counts. Damage may lose
    // some of the sample's eight realms but must not add to them.
    EXPECT_EQ(rows, rulers.GetRealmCount());
    EXPECT_LE(rows, 8u);
    // A damaged header may leave no scenario info at all. Where there is some, each nation's title
    // line is built just to show that it copes with whatever titles were read.
    if (const ScenarioInfo* info = rulers.GetScenarioInfo())
      for (uint32_t i = 0; i < info->nationCount; ++i) RulerTitleLine(*info->nations[info->nationIds[i]]);
    rulers.Draw(0);
  }
  // Cut inside the third nation's block: the first two stay.
  const size_t third = bytes.find("SWED = {");
  ASSERT_NE(third, std::string::npos);
  // The cut falls 30 bytes after the start of Sweden's block, past its opening brace but before
  // its end.
  dir.Write("scenarios/cut.qzg", bytes.substr(0, third + 30));
  CRulerSelection cut("scenarios\\cut");
  EXPECT_EQ(cut.GetRealmCount(), 2u);
  EXPECT_EQ(Names(*cut.GetList(CRulerSelection::Kingdom)), (std::vector<std::string>{"France", "Germany"}));
}

}  // namespace ruler_selection_test
}  // namespace
