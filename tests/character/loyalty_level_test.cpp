/*
 * Checks which level text a loyalty value picks. Each text LOYALTY_0 to LOYALTY_9 holds its own
 * number, so the returned string shows the level chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/character.h"
#include "support/texts.h"

namespace {
namespace loyalty_level_test {

TEST(LoyaltyLevel, ThresholdsFromTheTopDown) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> texts;
  for (int level = 0; level < 10; ++level)
    texts.emplace_back("LOYALTY_" + std::to_string(level), std::to_string(level));
  LoadTexts(dir, texts);
  // Bounds belong to the level above them: 0.9 gives 8, 0.8999 gives 7. Level 2 runs from 0.2 to
  // just under 0.4.
  const struct {
    float loyalty;
    const char* level;
  } cases[] = {
      {1.0f, "9"},    {0.99f, "8"}, {0.9f, "8"},    {0.8999f, "7"}, {0.8f, "7"}, {0.7f, "6"},
      {0.6f, "5"},    {0.5f, "4"},  {0.4f, "3"},    {0.3999f, "2"}, {0.3f, "2"}, {0.2f, "2"},
      {0.1999f, "1"}, {0.1f, "1"},  {0.0999f, "0"}, {0.0f, "0"},
  };
  CCharacter c;
  for (const auto& e : cases) {
    c.SetLoyalty(e.loyalty);
    EXPECT_STREQ(c.GetLoyaltyLevelText(), e.level) << e.loyalty;
  }
}

}  // namespace loyalty_level_test
}  // namespace
