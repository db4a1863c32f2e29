/*
 * Checks what an evaluation context answers about its subjects, their country, its seed and its
 * saved target, and how it goes to and from its fixed-size byte record. A context is made alone,
 * drawing its seed from the game generator, or from a parent, whose seed and root it shares.
 * Targets are saved through GetRoot(), which makes them common to a family of contexts; a context
 * made without a parent is its own root.
 */
#include "scriptevents/evaluation_context.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "character/character.h"
#include "character/title.h"
#include "map/province.h"
#include "scriptevents/script_world.h"

namespace {
namespace evaluation_context_test {

namespace {

using ContextTest = ScriptWorld;

TEST_F(ContextTest, ScopeNoneAnswersNullEverywhere) {
  // A character exists, so the nulls below come from the empty scope and not from an empty world.
  Person(7, 3);
  const CEvaluationContext context;
  EXPECT_EQ(context.GetScope(), SCOPE_NONE);
  EXPECT_EQ(context.GetCharacter(), nullptr);
  EXPECT_EQ(context.GetSecondCharacter(), nullptr);
  EXPECT_EQ(context.GetProvince(), nullptr);
  EXPECT_EQ(context.GetSecondProvince(), nullptr);
  EXPECT_EQ(context.GetCountry(), nullptr);
  EXPECT_EQ(context.GetSavedTarget(), nullptr);
  EXPECT_EQ(context.GetRoot(), &context);
}

TEST_F(ContextTest, SubjectsAndCountryByScope) {
  CCharacter* c = Person(7, 3);
  CCharacter* holder = Person(8, 4);
  // A province answers the country of its title's holder, so province 5 leads to person 8 and on
  // to country 4.
  CTitle::Get(5)->SetHolder(holder);  // the county of province 5
  const CEvaluationContext character(c);
  EXPECT_EQ(character.GetScope(), SCOPE_CHARACTER);
  EXPECT_EQ(character.GetCharacter(), c);
  EXPECT_EQ(character.GetProvince(), nullptr);
  EXPECT_EQ(character.GetCountry(), Country(3));

  const CEvaluationContext province(GetProvince(5));
  EXPECT_EQ(province.GetProvince(), GetProvince(5));
  EXPECT_EQ(province.GetCharacter(), nullptr);
  EXPECT_EQ(province.GetCountry(), Country(4));

  // A pair goes to the owner of its second province.
  const CEvaluationContext pair(GetProvince(2), GetProvince(5));
  EXPECT_EQ(pair.GetScope(), SCOPE_PROVINCE_PAIR);
  EXPECT_EQ(pair.GetProvince(), GetProvince(2));
  EXPECT_EQ(pair.GetSecondProvince(), GetProvince(5));
  EXPECT_EQ(pair.GetCountry(), Country(4));
  // Province 2 was given no holder, so the answer is null; the owner of the first province does
  // not step in.
  const CEvaluationContext reversed(GetProvince(5), GetProvince(2));
  EXPECT_EQ(reversed.GetCountry(), nullptr);
}

TEST_F(ContextTest, ChildrenShareSeedAndRoot) {
  CCharacter* parent = Person(7, 3);
  CCharacter* child = Person(9, 3);
  const CEvaluationContext root(parent);
  const CEvaluationContext ofCharacter(root, child);
  EXPECT_EQ(ofCharacter.GetCharacter(), child);
  // The parent's character becomes the child's second one only when both have a character as
  // subject; the two cases below lack one or the other.
  EXPECT_EQ(ofCharacter.GetSecondCharacter(), parent);
  EXPECT_EQ(ofCharacter.GetSeed(), root.GetSeed());
  EXPECT_EQ(ofCharacter.GetRoot(), &root);

  const CEvaluationContext province(GetProvince(3));
  const CEvaluationContext ofProvince(province, child);
  EXPECT_EQ(ofProvince.GetSecondCharacter(), nullptr);
  EXPECT_EQ(ofProvince.GetSeed(), province.GetSeed());

  const CEvaluationContext provinceChild(root, GetProvince(4));
  EXPECT_EQ(provinceChild.GetScope(), SCOPE_PROVINCE);
  EXPECT_EQ(provinceChild.GetProvince(), GetProvince(4));
  EXPECT_EQ(provinceChild.GetSecondCharacter(), nullptr);
  EXPECT_EQ(provinceChild.GetRoot(), &root);
}

TEST_F(ContextTest, SeedsComeFromTheGameGeneratorAndMoveBy4711) {
  GameRandom().Seed(5);
  CRandom expected;
  expected.Seed(5);
  CEvaluationContext context;
  EXPECT_EQ(context.GetSeed(), uint32_t(expected.Next()));

  std::array<uint8_t, CEvaluationContext::WireSize> bytes{};
  context.Read(bytes.data());  // seed 0
  context.AdvanceSeed(0);
  EXPECT_EQ(context.GetSeed(), 0u);
  // The step is added modulo 2^32: 0 - 4711 wraps to 4294962585, and three steps on from there
  // land at 2 x 4711 = 9422.
  context.AdvanceSeed(-1);
  EXPECT_EQ(context.GetSeed(), 4294962585u);
  context.AdvanceSeed(3);
  EXPECT_EQ(context.GetSeed(), 2u * 4711u);
}

TEST_F(ContextTest, DestroyedSubjectReadsNull) {
  auto c = std::make_unique<CCharacter>();  // outside the list of all characters, so the test deletes it
  c->Register(CObjectId(ObjectKind::Character, 7));
  c->SetCountry(Country(3));
  CEvaluationContext context(c.get());
  context.GetRoot()->SetSavedTarget(c.get());
  ASSERT_EQ(context.GetCountry(), Country(3));
  // The context outlives its subject here and has to notice that it is gone; the country, reached
  // through the character, goes with it.
  c.reset();
  EXPECT_EQ(context.GetCharacter(), nullptr);
  EXPECT_EQ(context.GetCountry(), nullptr);
  EXPECT_EQ(context.GetSavedTarget(), nullptr);
}

TEST_F(ContextTest, SavedTargetLandsInTheRoot) {
  CCharacter* a = Person(7, 3);
  CCharacter* b = Person(8, 3);
  CEvaluationContext original(a);
  CEvaluationContext child(original, b);
  child.GetRoot()->SetSavedTarget(b);
  EXPECT_EQ(original.GetSavedTarget(), b);

  // A copy keeps the original's root, so until SetRoot() is called a target saved through it would
  // land in the original. The root is a plain pointer, so a root must outlive its children and
  // copies.
  CEvaluationContext copy = original;
  EXPECT_EQ(copy.GetRoot(), &original);
  copy.SetRoot();
  CEvaluationContext copyChild(copy, b);
  copyChild.GetRoot()->SetSavedTarget(a);
  EXPECT_EQ(copy.GetSavedTarget(), a);
  EXPECT_EQ(original.GetSavedTarget(), b);
}

TEST_F(ContextTest, WireRecordOfAKnownContext) {
  CCharacter* a = Person(0x01020304, 3);
  CCharacter* b = Person(9, 3);
  GameRandom().Seed(5);
  CEvaluationContext parent(b);
  CEvaluationContext context(parent, a);
  std::array<uint8_t, CEvaluationContext::WireSize> in{};
  in.fill(0xEE);
  context.Write(in.data());
  // The drawn seed replaced by a known one on its way back in.
  in[20] = 0x78;
  in[21] = 0x56;
  in[22] = 0x34;
  in[23] = 0x12;
  CEvaluationContext copy;
  copy.Read(in.data());
  copy.GetRoot()->SetSavedTarget(b);
  std::array<uint8_t, CEvaluationContext::WireSize> out{};
  // The filler makes a byte that Write leaves untouched show up in the compare.
  out.fill(0xEE);
  copy.Write(out.data());
  // The rows start at bytes 0, 4, 12, 20, 24 and 28, 36 bytes in all, with the low byte of each
  // number first. The root goes out as zero, and the reader becomes its own root.
  const std::array<uint8_t, CEvaluationContext::WireSize> expected{
      0,    0,    0,    0,                             // scope character
      10,   0,    0,    0,    0x04, 0x03, 0x02, 0x01,  // the character
      10,   0,    0,    0,    9,    0,    0,    0,     // the parent's character
      0x78, 0x56, 0x34, 0x12,                          // seed
      0,    0,    0,    0,                             // root
      10,   0,    0,    0,    9,    0,    0,    0};    // saved target
  EXPECT_EQ(out, expected);
  EXPECT_EQ(copy.GetRoot(), &copy);
  EXPECT_EQ(copy.GetSeed(), 0x12345678u);
  EXPECT_EQ(copy.GetCharacter(), a);
  EXPECT_EQ(copy.GetSecondCharacter(), b);
}

TEST_F(ContextTest, ReadKeepsPaddingOutOfTheHandles) {
  std::array<uint8_t, CEvaluationContext::WireSize> in{};
  in.fill(0xFF);
  // Only the scope word is made valid. The rest stays 0xFF, so a zero in the output was put there
  // by the context and not carried over.
  in[0] = 1;
  in[1] = in[2] = in[3] = 0;
  CEvaluationContext context;
  context.Read(in.data());
  std::array<uint8_t, CEvaluationContext::WireSize> out{};
  context.Write(out.data());
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[7], 0);
  EXPECT_EQ(out[14], 0);
  EXPECT_EQ(out[24], 0);
  EXPECT_EQ(out[30], 0);
  EXPECT_EQ(context.GetProvince(), nullptr);  // kind 0xFFFF resolves to nothing
}

}  // namespace

}  // namespace evaluation_context_test
}  // namespace
