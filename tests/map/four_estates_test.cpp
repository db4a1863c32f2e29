/*
 * Checks the four shares held by CFourEstates: how they are brought to a sum of one, clamped to 0
 * to 1, combined estate by estate, and saved and read back. Most tests build a value, apply one
 * operation and pass the result to ExpectEstates, which compares in the order peasants, burghers,
 * clergy, nobles. The same order gives the indices 0 to 3. The block tests go through text in a
 * temporary directory, and Read expects the opening brace to be consumed already.
 */
#include "map/four_estates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/save_node.h"
#include "core/token.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace four_estates_test {

namespace {

void ExpectEstates(const CFourEstates& e, float peasants, float burghers, float clergy, float nobles) {
  EXPECT_FLOAT_EQ(e.GetPeasants(), peasants);
  EXPECT_FLOAT_EQ(e.GetBurghers(), burghers);
  EXPECT_FLOAT_EQ(e.GetClergy(), clergy);
  EXPECT_FLOAT_EQ(e.GetNobles(), nobles);
}

class FourEstates : public testing::Test {
protected:
  TempDir dir;
};

}  // namespace

TEST_F(FourEstates, NormaliseLeavesSumsNearOneAndSharesTheRest) {
  // Each share is divided by the sum: 2 / 4 = 0.5, and -1 / -2 = 0.5. A sum within 0.001 of zero
  // cannot be divided by sensibly and gives equal quarters, while one that close to 1 is left
  // untouched.
  const struct {
    CFourEstates in;
    CFourEstates out;
  } cases[] = {
      {{2, 2, 0, 0}, {0.5f, 0.5f, 0, 0}},
      {{0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {{0.0004f, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},          // within 0.001 of nothing
      {{0.2f, 0.2f, 0.2f, 0.3995f}, {0.2f, 0.2f, 0.2f, 0.3995f}},  // sum 0.9995 is left alone
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {{-1, 0, 0, -1}, {0.5f, 0, 0, 0.5f}},  // a negative sum divides too
  };
  for (const auto& c : cases) {
    CFourEstates e = c.in;
    e.Normalise();
    ExpectEstates(e, c.out.GetPeasants(), c.out.GetBurghers(), c.out.GetClergy(), c.out.GetNobles());
  }
}

TEST_F(FourEstates, AddClampsAllFourAndClampZeroesWhatIsNoNumber) {
  CFourEstates e(1.2f, -0.1f, 0.5f, 0.6f);
  // Only the nobles are added to, 0.6 + 0.5 = 1.1 cut to 1, yet the peasants' 1.2 and the
  // burghers' -0.1 are brought into range by the same call.
  e.Add(3, 0.5f);
  ExpectEstates(e, 1, 0, 0.5f, 1);

  CFourEstates odd(std::numeric_limits<float>::quiet_NaN(), 2, -3, 0.75f);
  odd.Clamp();
  ExpectEstates(odd, 0, 1, 0, 0.75f);

  CFourEstates outside(0.1f, 0.2f, 0.3f, 0.4f);
  // Indices outside 0 to 3 are ignored on writing and give 0 on reading, so the four shares stay
  // as they were.
  outside.Set(4, 9);
  outside.Add(-1, 9);
  EXPECT_EQ(outside.Get(4), 0.0f);
  ExpectEstates(outside, 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST_F(FourEstates, ArithmeticGoesEstateByEstate) {
  const CFourEstates a(1, 2, 3, 4);
  const CFourEstates b(0.5f, -1, 2, 0);
  ExpectEstates(a.Multiply(b), 0.5f, -2, 6, 0);
  ExpectEstates(a.Scaled(0.5f), 0.5f, 1, 1.5f, 2);
  CFourEstates sum = a;
  sum += b;
  ExpectEstates(sum, 1.5f, 1, 5, 4);  // no clamping
  sum *= b;
  ExpectEstates(sum, 0.75f, -1, 10, 0);
  // Multiply and Scaled return new values, so the operand is unchanged.
  ExpectEstates(a, 1, 2, 3, 4);
}

TEST_F(FourEstates, BlockReadsBackWhatItWrote) {
  CSaveBlockNode* block = CFourEstates(0.125f, 0.25f, 0.5f, 0.125f).Write();
  const std::string text = PrintNode(dir, *block);
  delete block;
  EXPECT_EQ(text,
            "{ \r\n    peasants = 0.125 \r\n    burghers = 0.250 \r\n    clergy = 0.500 \r\n    nobles = 0.125 \r\n"
            "    } ");

  auto parser = ParserOver(dir, text + "\n");
  parser->Lexer().NextToken();  // the "{"
  CFourEstates back;
  EXPECT_EQ(back.Read(*parser), 0);
  ExpectEstates(back, 0.125f, 0.25f, 0.5f, 0.125f);
  // Read has taken the closing brace as well, so only the end of the input is left.
  EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
}

TEST_F(FourEstates, BlockReadAnswers) {
  const struct {
    const char* block;  // after its "{", read into (0.1, 0.2, 0.3, 0.4)
    int answer;
    CFourEstates want;
  } cases[] = {
      {"clergy = 0.9 }", 0, {0.1f, 0.2f, 0.9f, 0.4f}},
      {"nobles = 1 peasants = 0 burghers = 0.5 }", 0, {0, 0.5f, 0.3f, 1}},
      {"clergy = 0.9", 0, {0.1f, 0.2f, 0.9f, 0.4f}},  // the end of input ends the block
      {"gold = 1 clergy = 0.9 }", -2, {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    // The starting shares are all different, which shows that an estate the block does not name
    // keeps its value. In the last case the unknown key comes first, so the clergy after it is
    // never read and stays at 0.3.
    CFourEstates e(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(e.Read(*parser), c.answer);
    ExpectEstates(e, c.want.GetPeasants(), c.want.GetBurghers(), c.want.GetClergy(), c.want.GetNobles());
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.answer == -2 ? 1 : 0);
    if (c.answer == -2) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (score)"), std::string::npos);
    }
  }
}

}  // namespace four_estates_test
}  // namespace
