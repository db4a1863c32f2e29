/*
 * Follows a claim through its life: its age, its form in scenario text, and its place in the
 * title's list and the claimant's. The list tests make claims with the world's Claim helper, then
 * look at them from the title, from the claimant and by handle. Being listed and being registered
 * are separate states, so a claim can leave both lists and still be found by its handle.
 */
#include "character/claim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "title_world.h"

namespace {
namespace claim_test {

using titles::Day;
using titles::Ids;

namespace {

class Claims : public TitleWorld {};

std::vector<CClaim*> ClaimsOf(const CTitle* title) {
  std::vector<CClaim*> claims;
  for (auto it = title->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) claims.push_back(it.GetElement());
  return claims;
}

}  // namespace

// Ages come back as a date, day first, on a calendar of 30-day months and 360-day years: 400 days
// are 360 + 30 + 10, hence CDate(10, 1, 1).
TEST_F(Claims, AgeIsTodayMinusTheClaimDate) {
  const struct {
    int32_t days;
    CDate age;
  } cases[] = {{0, CDate()}, {29, CDate(29, 0, 0)}, {360, CDate(0, 0, 1)}, {400, CDate(10, 1, 1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    CDate made = today;
    made.AddDays(-c.days);
    const CClaim claim(5, made);
    EXPECT_EQ(claim.GetAge(), c.age);
  }
}

// An unknown key such as strength raises one message box, yet Read still returns 0 and goes on to
// the id behind it. The extra weight inside an id block raises none.
TEST_F(Claims, BlockReadsItsHandleClaimantAndDate) {
  const struct {
    const char* block;  // after its "{"
    CObjectId handle;   // registered under it; null: unregistered
    CObjectId claimant;
    CDate date;
    const char* report;
  } cases[] = {
      // A key the date leaves out keeps the load day's.
      {"id = { type = 4712 id = 9 } character = { type = 10 id = 3 } date = { year = 1060 month = may } }",
       CObjectId(4712, 9), CObjectId(10, 3), Day(1060, 4, 7), nullptr},
      // Without a date the claim dates from the day of loading.
      {"character = { type = 10 id = 3 } }", NullObjectId, CObjectId(10, 3), Day(1066, 2, 7), nullptr},
      {"id = { type = 4712 id = 9 weight = 2 } character = { type = 10 id = 4 } }", CObjectId(4712, 9),
       CObjectId(10, 4), Day(1066, 2, 7), nullptr},
      {"strength = { 3 } id = { type = 4712 id = 8 } }", CObjectId(4712, 8), NullObjectId, Day(1066, 2, 7),
       "unknown lhs in scenario file (claim)"},
  };
  today = Day(1066, 2, 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = InsideBlock(c.block);
    // Rows one and three both register 4712/9; that works because the claim of one round is
    // destroyed before the next begins.
    CClaim claim(5, today);
    EXPECT_EQ(claim.Read(*parser), 0);
    EXPECT_EQ(claim.GetClaimantId(), c.claimant);
    EXPECT_EQ(claim.GetDate(), c.date);
    EXPECT_EQ(claim.GetTitle(), T(5));
    if (c.handle.IsNull()) {
      EXPECT_TRUE(claim.GetId().IsNull());
    } else {
      EXPECT_EQ(CClaim::FromObjectId(c.handle), &claim);
    }
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    }
    // Nothing follows the block's end.
    EXPECT_EQ(parser->ReadStatement(), STATEMENT_INPUT_END);
  }
}

TEST_F(Claims, DateOfYearZeroIsNotWrittenAndReadsBackAsTheLoadDay) {
  CClaim claim(5, CObjectId(10, 3), CDate(4, 2, 0));
  claim.Register(CObjectId(4712, 1));
  const std::string written = Printed(claim.Write());
  EXPECT_EQ(written, "{ id = { type = 4712 id = 1 } character = { type = 10 id = 3 } } ");
  // The text read back below carries the same handle, 4712/1, so this claim gives it up first.
  claim.Unregister();

  today = Day(1070, 8, 1);
  auto parser = ParserOver(dir, written + "\n");
  // Read starts behind the opening brace, so the brace is consumed here.
  parser->Lexer().NextToken();
  CClaim read(5, today);
  read.Read(*parser);
  EXPECT_EQ(read.GetDate(), today);
  EXPECT_EQ(read.GetClaimantId(), CObjectId(10, 3));
}

// A second claim by the same person on the same title joins the title's list, behind the first,
// but not the claimant's, which still holds claim 1 alone.
TEST_F(Claims, TwoClaimsOnOneTitleStandInItsListAndTheFirstInHis) {
  CCharacter* claimant = Person(3);
  CClaim* first = Claim(5, claimant, 1);
  CClaim* second = Claim(5, claimant, 2);
  EXPECT_EQ(ClaimsOf(T(5)), (std::vector<CClaim*>{first, second}));
  EXPECT_EQ(Ids(claimant->GetClaims()), std::vector<uint32_t>{1});
  EXPECT_EQ(first->GetClaimant(), claimant);
}

// The detached claim is in neither list, so the test deletes it itself; its handle resolves until
// that delete.
TEST_F(Claims, DetachLeavesBothListsAndKeepsTheClaim) {
  CCharacter* claimant = Person(3);
  CClaim* claim = Claim(5, claimant, 1);
  claim->Detach();
  EXPECT_TRUE(T(5)->GetClaims().IsEmpty());
  EXPECT_TRUE(claimant->GetClaims().IsEmpty());
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(4712, 1)), claim);
  delete claim;
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(4712, 1)), nullptr);
}

TEST_F(Claims, NewClaimantTakesItOverAndTheTitleListStays) {
  CCharacter* father = Person(3);
  CCharacter* heir = Person(4);
  CClaim* claim = Claim(5, father, 1);
  claim->SetClaimant(heir);
  EXPECT_TRUE(father->GetClaims().IsEmpty());
  EXPECT_EQ(Ids(heir->GetClaims()), std::vector<uint32_t>{1});
  EXPECT_EQ(claim->GetClaimant(), heir);
  EXPECT_EQ(ClaimsOf(T(5)), std::vector<CClaim*>{claim});

  // A claimant who is gone: the handle stays, nobody lists it.
  CClaim* orphan = Claim(6, nullptr, 2);
  EXPECT_EQ(orphan->GetClaimant(), nullptr);
  EXPECT_EQ(ClaimsOf(T(6)), std::vector<CClaim*>{orphan});
}

}  // namespace claim_test
}  // namespace
