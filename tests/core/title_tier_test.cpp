/*
 * Checks the three title tiers, which are shared objects compared by address: their keywords,
 * levels, rank order and names. Names come from the loaded language texts, so the last test loads
 * texts first and unloads them at its end.
 */
#include "core/title_tier.h"

#include <gtest/gtest.h>

#include "core/keyword_ids.h"
#include "core/token.h"
#include "support/texts.h"

namespace {
namespace title_tier_test {

TEST(TitleTier, EachTierAndItsKeyword) {
  const struct {
    const CTitleTier* tier;
    uint32_t keyword;
    int32_t level;
    bool county, duchy, kingdom;
  } tiers[] = {
      {GetCountyTier(), KW_COUNTY, 1, true, false, false},
      {GetDuchyTier(), KW_DUCHY, 10, false, true, false},
      {GetKingdomTier(), KW_KINGDOM, 100, false, false, true},
  };
  for (const auto& t : tiers) {
    SCOPED_TRACE(t.level);
    EXPECT_EQ(t.tier->GetKeyword(), t.keyword);
    // The lookup must return the same object as the getter, not an equal copy. Keywords that name
    // no tier give null, as the checks after the loop show.
    EXPECT_EQ(TierFromKeyword(t.keyword), t.tier);
    EXPECT_EQ(t.tier->GetLevel(), t.level);
    EXPECT_EQ(t.tier->IsCounty(), t.county);
    EXPECT_EQ(t.tier->IsDuchy(), t.duchy);
    EXPECT_EQ(t.tier->IsKingdom(), t.kingdom);
  }
  EXPECT_EQ(GetDuchyTier(), GetDuchyTier());
  EXPECT_EQ(TierFromKeyword(KW_NONE), nullptr);
  EXPECT_EQ(TierFromKeyword(TOKEN_TEXT), nullptr);
}

TEST(TitleTier, RankOrder) {
  const CTitleTier* county = GetCountyTier();
  const CTitleTier* duchy = GetDuchyTier();
  const CTitleTier* kingdom = GetKingdomTier();
  // All nine pairs are covered. IsAbove is strict, so a tier is not above itself.
  const struct {
    const CTitleTier* tier;
    const CTitleTier* other;
    bool above;
  } cases[] = {
      {kingdom, duchy, true},  {kingdom, county, true}, {kingdom, kingdom, false},
      {duchy, county, true},   {duchy, duchy, false},   {duchy, kingdom, false},
      {county, county, false}, {county, duchy, false},  {county, kingdom, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.tier->IsAbove(*c.other), c.above) << c.tier->GetLevel() << " " << c.other->GetLevel();
}

TEST(TitleTier, NamesFollowTheLoadedLanguage) {
  TempDir dir;
  LoadTexts(dir, {{"TIER_COUNTY", "County"}, {"TIER_DUCHY", "Duchy"}, {"TIER_KINGDOM", "Kingdom"}});
  EXPECT_STREQ(GetCountyTier()->GetName(), "County");
  EXPECT_STREQ(GetKingdomTier()->GetName(), "Kingdom");
  // The second load replaces the first. The duchy gets its new name, and the county, now without a
  // text, answers the fixed text of a miss, so names are not kept from an earlier load.
  LoadTexts(dir, {{"TIER_DUCHY", "Herzogtum"}});
  EXPECT_STREQ(GetDuchyTier()->GetName(), "Herzogtum");
  EXPECT_EQ(GetCountyTier()->GetName(), CTextDatabase::UnknownText);
  // The loaded texts are not local to this test, so they have to be dropped before it ends.
  UnloadTexts(dir);
}

}  // namespace title_tier_test
}  // namespace
