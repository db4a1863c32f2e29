// The building sites on the map: the bar that fills towards the completion date, the months left in the
// tooltip, the saved-game block and the expiry it posts, and the province list that holds the sites.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "gfx/sprite.h"
#include "map/construction_site.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map_world.h"
#include "military/percent_bar.h"
#include "support/raw_event.h"
#include "support/script_files.h"

namespace {
namespace construction_site_test {

namespace {

constexpr int32_t Fran = 7;
const CDate Start(0, 2, 1100);  // day 0 of march 1100

// The clock is a plain member here, so a test moves time by assigning today and the sites see it
// at their next call. The tests that read blocks or register sites also leave entries in the
// shared scheduler and id registries, which is why both are emptied around each test.
class ConstructionSites : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    ResetIdRegistries(NullObjectId, 0);
    DestroySpriteTable();
    CMapCamera::ResetCamera();
    CMapCamera::SetMapScroll(0, 0);
    today = Start;
    // The lambda reads today through the fixture at the time of the call, so a later assignment
    // takes effect at once. It holds a pointer to the fixture, and TearDown has to clear it before
    // the fixture goes.
    EventHooks().today = [this] { return today; };
    // The two hooks mirror each other for one country only: FRAN gives 7 and 7 gives FRAN. That is
    // enough for a saved tag to come back as the same country id, while another tag gives 0.
    SetTagToIdHook([](const char* tag) { return std::strcmp(tag, "FRAN") == 0 ? uint32_t(Fran) : 0u; });
    SetIdToTagHook([](uint32_t id) { return id == uint32_t(Fran) ? "FRAN" : "---"; });
    LoadTexts(dir, {{"CONSTRUCTIONREMAIN", "%d months of building remain"},
                    {"CONSTRUCTIONREMAIN2", "Finished within the month"}});
  }
  void TearDown() override {
    // Reading a block posts an expiry, and one left behind would be counted by the next test that
    // calls Expiries.
    GetScheduler().Clear();
    EventHooks().today = nullptr;
    MapHooks() = CMapHooks();
    DestroyIdRegistries();
    CMapCamera::ResetCamera();
    MapTest::TearDown();
  }

  static void Tick(CConstructionSite& site) {
    RawEvent tick(_CQZEVT_TIMER_TICK_LOOP_, 20);
    site.HandleEvent(tick);
  }
  // The expiries waiting in the scheduler, as (province id, site handle id, word at 28).
  static std::vector<std::vector<uint32_t>> Expiries() {
    // A wrong size or target kind is recorded as a failure, but the row is still added, so the
    // caller's comparison also shows what was posted.
    std::vector<std::vector<uint32_t>> out;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != _CQZEVT_EXPIRE_CONSTRUCTION_) return;
      const uint8_t* bytes = event.GetPayload();
      CObjectId site;
      uint32_t word = 0;
      // The fields are copied out instead of read through a cast pointer, since the payload is
      // plain bytes with no promised alignment. The handle fills bytes 20 to 27 and the word 28 to
      // 31, which makes up the size of 32.
      std::memcpy(&site, bytes + 20, sizeof site);
      std::memcpy(&word, bytes + 28, sizeof word);
      EXPECT_EQ(event.GetSize(), 32u);
      EXPECT_EQ(event.GetHeader().target.kind, ObjectKind::Province);
      out.push_back({event.GetHeader().target.id, site.id, word});
    });
    return out;
  }

  CDate today;
};

// AddDays changes the date it is called on, so the work is done on a copy and Start stays usable.
// The tests also pass negative days to go back in time.
CDate DaysAfter(const CDate& date, int32_t days) {
  CDate out = date;
  out.AddDays(days);
  return out;
}

TEST_F(ConstructionSites, TheBarFillsInWholeDaysTowardsTheCompletionDate) {
  struct Case {
    int32_t length;  // days from the start to the completion
    int32_t after;   // days passed
    int32_t percent;
  };
  // The percentage is days passed * 100 / length, cut down to a whole number and held within 0 to
  // 100: 59 of 60 gives 5900 / 60 = 98, and 90 of 60 gives 150, shown as 100. A length of 0 needs
  // its own answer, as it cannot be divided by.
  const Case cases[] = {
      {60, 0, 0}, {60, 30, 50}, {60, 59, 98}, {60, 60, 100}, {60, 90, 100},
      {45, 15, 33},                 // integer division
      {0, 0, 100},                  // a build of no months is done from the start
      {60, -5, 0},                  // a clock behind the start shows an empty bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " days, " << c.after << " passed");
    // The constructor takes the start date from the clock, so the clock goes back to Start before
    // each site is built; the previous case left it moved.
    today = Start;
    CConstructionSite site(0, 0, 0, DaysAfter(Start, c.length), 101, Fran, 0, false);
    EXPECT_EQ(site.GetStartDate(), Start);
    // Before the first tick the last percentage is -1, which cannot be mistaken for a computed 0.
    EXPECT_EQ(site.GetLastPercentage(), -1);
    today = DaysAfter(Start, c.after);
    RawEvent other(_CQZEVT_TIMER_DAY_, 20);
    site.HandleEvent(other);
    EXPECT_EQ(site.GetLastPercentage(), -1) << "only the tick loop moves the bar";
    Tick(site);
    EXPECT_EQ(site.GetLastPercentage(), c.percent);
    EXPECT_EQ(site.GetBar().GetPercent(), c.percent);
    EXPECT_EQ(site.GetBar().GetColour(), PercentBarColour(5 + Fran));
  }
}

TEST_F(ConstructionSites, TheTooltipCountsTheMonthsLeftOnlyOnTheSite) {
  const CDate completion = DaysAfter(Start, 100);
  CConstructionSiteList list;
  CConstructionSite& site = list.AddSite(400, 300, 0, 0, 0, completion, 101, Fran, 0, false);
  // The bar, and with it the area that answers for the tooltip, is centred half a sprite height
  // below the site's own point, so the hits are asked for at barY and not at 300.
  const int32_t barY = 300 + site.GetSprite().GetSprite().GetHeight() / 2;
  EXPECT_EQ(site.GetBar().mapX, 400);
  EXPECT_EQ(site.GetBar().mapY, barY);

  struct Case {
    int32_t daysLeft;
    std::string text;
  };
  // A month counts as 30 days, rounded down: 100 / 30 = 3 and 30 / 30 = 1. With 29 days to 1 day
  // left the count would be 0, so the second text is used. From the completion date on the text is
  // empty, yet the point still counts as a hit.
  const Case cases[] = {
      {100, "3 months of building remain"}, {30, "1 months of building remain"},
      {29, "Finished within the month"},    {1, "Finished within the month"},
      {0, ""},                              {-10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.daysLeft);
    today = DaysAfter(completion, -c.daysLeft);
    EXPECT_EQ(site.GetTooltipText(400, barY), c.text);
    EXPECT_EQ(site.GetTooltipText(400, barY), c.text) << "asked twice, the same text";
    EXPECT_EQ(list.GetTooltipText(400, barY), c.text);
  }
  // A miss answers nullopt, not the empty text of a finished site, so a caller can tell the two
  // apart.
  EXPECT_EQ(site.GetTooltipText(400 + 500, barY + 500), std::nullopt);
  EXPECT_EQ(list.GetTooltipText(400 + 500, barY + 500), std::nullopt);

  // Of two sites on one point the first in the list answers.
  today = DaysAfter(completion, -100);
  // At this clock, which is Start again, the second site has 10 days left and would say that it
  // finishes within the month. The answer of 3 months can therefore only come from the first.
  list.AddSite(400, 300, 0, 0, 0, DaysAfter(Start, 10), 101, Fran, 0, false);
  EXPECT_EQ(list.GetTooltipText(400, barY), "3 months of building remain");
}

TEST_F(ConstructionSites, ABlockWrittenReadsBackAndPostsTheExpiryToItsProvince) {
  // Action, flags, province and country all differ from each other, so two fields swapped on the
  // way out or in would show up below.
  CConstructionSite written(2, 5, 0, CDate(14, 8, 1101), 741, Fran, 0, false);
  ASSERT_TRUE(written.RegisterNew());
  written.SetPosition(1200, 900);
  CSaveNode* node = written.Write();
  const std::string text = PrintNode(dir, *node);
  // Write hands over a node that the caller has to delete.
  delete node;
  for (const char* key : {"id", "action", "province", "flags", "startdate", "enddate", "x", "y", "tag"})
    EXPECT_NE(text.find(std::string(key) + " ="), std::string::npos) << key << " in " << text;
  EXPECT_NE(text.find("FRAN"), std::string::npos);
  const CObjectId handle = written.GetId();
  // The first site gives up its handle before the block is read, because the second one registers
  // under that same handle.
  written.Unregister();

  // Read starts inside the block, so the text is cut just after its first brace.
  auto parser = ParserOver(dir, text.substr(text.find('{') + 1));
  CConstructionSite read;
  ASSERT_EQ(read.Read(*parser), 0);
  EXPECT_EQ(read.GetId(), handle);
  EXPECT_EQ(FindDynamicObject(handle), &read);
  EXPECT_EQ(read.GetSprite().GetKey().action, 2u);
  EXPECT_EQ(read.GetProvinceId(), 741);
  EXPECT_EQ(read.GetFlags(), 5);
  EXPECT_EQ(read.GetCountryId(), Fran);
  EXPECT_EQ(read.GetStartDate(), Start);
  EXPECT_EQ(read.GetCompletionDate(), CDate(14, 8, 1101));
  EXPECT_EQ(read.GetSprite().GetScreenPosition().x, 1200);
  EXPECT_EQ(read.GetSprite().GetScreenPosition().y, 900);
  EXPECT_EQ(Expiries(), (std::vector<std::vector<uint32_t>>{{741, handle.id, 0}}));
  // The registry points at this local object, so the entry is removed before the object goes out
  // of scope.
  read.Unregister();
}

TEST_F(ConstructionSites, OnlyAWholeBlockOfAMapProvincePostsAnExpiry) {
  struct Case {
    const char* block;
    int answer;
    bool expires;
  };
  const std::string end = " enddate = { year = 1101 month = may day = 3 }";
  // The highest province that gets an expiry is 1003; 0, 1004 and negative numbers are read
  // without complaint but post nothing. An unknown key ends the reading at once with -2, before
  // the end date is reached.
  const Case cases[] = {
      {"province = 741 level = 2 success = yes tag = FRAN", 0, true},
      {"province = 1003", 0, true},
      {"province = 0", 0, false},
      {"province = 1004", 0, false},
      {"province = -3", 0, false},
      {"province = 741 colour = 4", -2, false},  // reported; the rest is the caller's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    GetScheduler().Clear();
    auto parser = ParserOver(dir, std::string("id = { type = 4712 id = 9 } ") + c.block + end + " }\n");
    CConstructionSite site;
    EXPECT_EQ(site.Read(*parser), c.answer);
    EXPECT_EQ(Expiries().size(), c.expires ? 1u : 0u);
    // Every case reads the same handle, type 4712 and id 9, so it has to be free again before the
    // next round.
    site.Unregister();
  }
  // Cut before the closing brace, or without an end date: nothing is posted.
  for (const std::string& text : {"province = 741" + end, std::string("province = 741 }\n")}) {
    SCOPED_TRACE(text);
    GetScheduler().Clear();
    auto parser = ParserOver(dir, text);
    CConstructionSite site;
    // The answer is not checked here; what matters is that a block lacking either its end or its
    // end date leaves the scheduler empty.
    site.Read(*parser);
    EXPECT_TRUE(Expiries().empty());
  }
}

TEST_F(ConstructionSites, ABlockWithoutAPlaceStandsAtTheOrigin) {
  auto parser = ParserOver(dir, "province = 741 level = 3 }\n");
  CConstructionSite site;
  // A place other than the origin is set first, so the zeros below show that Read resets the
  // position and does not merely leave it alone.
  site.SetPosition(50, 60);
  ASSERT_EQ(site.Read(*parser), 0);
  EXPECT_EQ(site.GetSprite().GetScreenPosition().x, 0);
  EXPECT_EQ(site.GetSprite().GetScreenPosition().y, 0);
  EXPECT_EQ(site.GetSprite().GetKey().variant, 3u);
}

TEST_F(ConstructionSites, TheProvinceTicksDrawsAndExpiresItsSitesAndTheSlotsReachThem) {
  FillConstructionSiteSlots();
  CProvince* p = GetProvince(101);
  CConstructionSiteList& sites = p->GetConstructionSites();
  CConstructionSite& first = sites.AddSite(100, 100, 0, 0, 0, DaysAfter(Start, 60), 101, Fran, 0, false);
  // The list holds its sites by pointer, so the reference to the first stays valid when this one
  // is added. Country 3 differs from Fran, which lets the owner slot be told apart from a fixed
  // answer.
  CConstructionSite& second = sites.AddSite(900, 900, 0, 0, 0, DaysAfter(Start, 30), 101, 3, 0, false);
  ASSERT_TRUE(first.RegisterNew());
  ASSERT_TRUE(second.RegisterNew());
  today = DaysAfter(Start, 15);
  RawEvent tick(_CQZEVT_TIMER_TICK_LOOP_, 20);
  // The province passes the tick on to both sites: 15 of 60 days is 25 percent, 15 of 30 is 50.
  p->HandleEvent(tick);
  EXPECT_EQ(first.GetLastPercentage(), 25);
  EXPECT_EQ(second.GetLastPercentage(), 50);

  const CMapHooks& hooks = MapHooks();
  EXPECT_EQ(hooks.constructionSiteOwner(&second), 3);
  CDynamicObject other;
  // The slot accepts a dynamic object that is not a site and answers -1 for it.
  EXPECT_EQ(hooks.constructionSiteOwner(&other), -1);
  const int32_t barY = 900 + second.GetSprite().GetSprite().GetHeight() / 2;
  EXPECT_TRUE(hooks.constructionSiteHit(second, 900, barY));
  EXPECT_FALSE(hooks.constructionSiteHit(first, 900, barY));
  EXPECT_EQ(hooks.constructionSiteText(second, 900, barY), "Finished within the month");
  // Where the site itself answers nullopt for a miss, the slot answers an empty text.
  EXPECT_EQ(hooks.constructionSiteText(first, 900, barY), "");

  // The expiry names the site: the other one stays.
  RawEvent expire(_CQZEVT_EXPIRE_CONSTRUCTION_, 32);
  // The handle goes to offset 20, the same place where Expiries finds it in a posted event.
  expire.PutId(20, second.GetId());
  EXPECT_EQ(p->HandleEvent(expire), 3);
  ASSERT_EQ(p->GetConstructionSiteCount(), 1);
  EXPECT_EQ(p->GetConstructionSites().begin()->get(), &first);
}

}  // namespace

}  // namespace construction_site_test
}  // namespace
