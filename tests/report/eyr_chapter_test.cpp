/*
 * Checks how a report chapter hands page changes, notices and input on to its pages. Each
 * recording page writes its calls into one log that the fixture owns, so the order of calls across
 * pages can be compared as a list. Take returns the log and empties it, so each expectation sees
 * only the calls made since the last one.
 */
#include <gtest/gtest.h>

#include <utility>

#include <memory>
#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/simple_event.h"
#include "report/eyr_chapter.h"
#include "report/eyr_page.h"

namespace {
namespace eyr_chapter_test {

namespace {

// Notes every call into one log shared by the chapter's pages: "show 2", "hide 0", "year 1" ...
class RecordingPage : public CEyrPageBase {
public:
  RecordingPage(int index, std::vector<std::string>& log) : CEyrPageBase("page"), index_(index), log_(log) {}
  void Show() override { Note("show"); }
  void Hide() override { Note("hide"); }
  void OnYearEnd() override { Note("year"); }
  void OnCountryTagChanged(uint32_t newId, uint32_t oldId) override {
    Note("tag " + std::to_string(newId) + "<-" + std::to_string(oldId));
  }
  int HandleEvent(CQZEvent&) override {
    Note("event");
    // Any value other than 0 would do: 0 is what a chapter without pages answers, so 3 shows that
    // the page's own result came back.
    return 3;
  }

private:
  void Note(const std::string& what) { log_.push_back(what + " " + std::to_string(index_)); }
  int index_;
  std::vector<std::string>& log_;
};

class EyrChapterTest : public testing::Test {
protected:
  void MakePages(int count) {
    for (int i = 0; i < count; ++i) chapter.AddPage(std::make_unique<RecordingPage>(i, log));
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // Declared before the chapter so that it is destroyed after it: the pages hold a reference to
  // this log.
  std::vector<std::string> log;
  CEyrChapter chapter;
};

TEST_F(EyrChapterTest, MovingPastEitherEndHidesAndShowsTheSamePage) {
  MakePages(5);
  chapter.SetCurrentPage(4);
  // Page 0 is current from the start, without any call to select it, and adding pages logs
  // nothing.
  EXPECT_EQ(Take(), (std::vector<std::string>{"hide 0", "show 4"}));
  // Five pages end at index 4, so 5 is brought back to 4. The page is still hidden and shown
  // again, not left alone.
  chapter.SetCurrentPage(5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hide 4", "show 4"}));
  EXPECT_FALSE(chapter.HasNext());
  chapter.Next();
  EXPECT_EQ(Take(), (std::vector<std::string>{"hide 4", "show 4"}));
  chapter.Previous();
  EXPECT_EQ(Take(), (std::vector<std::string>{"hide 4", "show 3"}));
  chapter.SetCurrentPage(0);
  // Drops the calls of the move to page 0, which are not the point here.
  Take();
  EXPECT_FALSE(chapter.HasPrevious());
  chapter.Previous();
  EXPECT_EQ(Take(), (std::vector<std::string>{"hide 0", "show 0"}));
}

TEST_F(EyrChapterTest, OnePageHasNeitherPreviousNorNextAndInputGoesToTheCurrentPage) {
  MakePages(1);
  EXPECT_FALSE(chapter.HasPrevious());
  EXPECT_FALSE(chapter.HasNext());
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  EXPECT_EQ(chapter.HandleEvent(day), 3);
  EXPECT_EQ(Take(), std::vector<std::string>{"event 0"});
  CEyrChapter empty;
  EXPECT_FALSE(empty.HasPrevious());
  EXPECT_FALSE(empty.HasNext());
}

TEST_F(EyrChapterTest, YearEndAndTagChangeReachEveryPage) {
  MakePages(3);
  chapter.SetCurrentPage(1);
  Take();
  // Notices go to hidden pages too, in page order, although page 1 is the current one.
  chapter.NotifyYearEnd();
  // The new id comes first and the old one second.
  chapter.NotifyTagChanged(1395, 1401);
  EXPECT_EQ(Take(), (std::vector<std::string>{"year 0", "year 1", "year 2", "tag 1395<-1401 0", "tag 1395<-1401 1",
                                              "tag 1395<-1401 2"}));
}

TEST_F(EyrChapterTest, AChapterWithoutPagesDoesNothing) {
  chapter.ShowCurrent();
  chapter.HideCurrent();
  chapter.SetCurrentPage(0);
  chapter.Next();
  chapter.Previous();
  chapter.Draw(0);
  chapter.DoubleClick(10, 10);
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  // With no page to ask, the answer is 0.
  EXPECT_EQ(chapter.HandleEvent(day), 0);
  EXPECT_EQ(chapter.GetHintText(10, 10), "");
  EXPECT_EQ(chapter.GetCurrentPage(), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(EyrChapterTest, RefusesPagesPastItsCapacity) {
  // Two more than fit, so the count must stop at the capacity.
  MakePages(int(CEyrChapter::Capacity) + 2);
  EXPECT_EQ(chapter.GetPageCount(), CEyrChapter::Capacity);
  // An index outside the pages falls back to the first.
  EXPECT_EQ(chapter.GetPage(999), chapter.GetPage(0));
}

}  // namespace

}  // namespace eyr_chapter_test
}  // namespace
