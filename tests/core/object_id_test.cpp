/*
 * Checks the object handle, a pair of a kind and an id: how handles compare, the values of the
 * fixed ones, the layout in memory and the way through script text. Reading is tested on parsers
 * that stand just behind an opening brace. Writing builds a node, prints it and either compares
 * the text or parses it again. The hook that turns ids into tags is global, so the script fixture
 * clears it after its tests.
 */
#include "core/object_id.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace object_id_test {

TEST(ObjectId, EqualityNeedsKindAndId) {
  EXPECT_TRUE(CObjectId().IsNull());
  EXPECT_EQ(CObjectId(), NullObjectId);
  EXPECT_FALSE(CObjectId(0, 5).IsNull());
  EXPECT_FALSE(CObjectId(0, 5) == NullObjectId);
  EXPECT_FALSE(CObjectId(3, 5) == CObjectId(4, 5));
  EXPECT_TRUE(CObjectId(3, 5) == CObjectId(3, 5));
  CObjectId set;
  // The signed -1 has to end up as 0xFFFFFFFF, because ids compare as unsigned values.
  set.Set(4, -1);
  EXPECT_EQ(set, CObjectId(4, 0xFFFFFFFFu));
}

TEST(ObjectId, FixedHandlesAndSignedIds) {
  EXPECT_EQ(BroadcastObjectId.kind, 0xFFFF);
  EXPECT_EQ(BroadcastObjectId.id, 0xFFFFFFFFu);
  EXPECT_EQ(int32_t(BroadcastObjectId.id), -1);
  EXPECT_EQ(CObjectId(0xFFFF, 0xFFFFFFFFu), BroadcastObjectId);
  EXPECT_EQ(SessionReceiverId, CObjectId(8, 1));
  EXPECT_EQ(CrusadeId, CObjectId(14, 13));
}

TEST(ObjectId, WireLayoutHasKindAtZeroAndIdAtFour) {
  EXPECT_EQ(offsetof(CObjectId, kind), 0u);
  EXPECT_EQ(offsetof(CObjectId, id), 4u);
  CObjectId copy = CObjectId(11, 7);
  EXPECT_EQ(copy.reserved, 0);
}

namespace {

class ObjectIdScript : public testing::Test {
protected:
  void TearDown() override { SetIdToTagHook(nullptr); }
  TempDir dir;
};

}  // namespace

TEST_F(ObjectIdScript, ReadTakesEitherKeyInEitherOrder) {
  const struct {
    std::string block;  // after its "{"
    CObjectId want;     // read into {9, 99}
    int answer;
    uint32_t next;  // what is left to read
  } cases[] = {
      {"id = 17 type = 4 } tail", {4, 17}, 0, TOKEN_TEXT},
      {"type = 4 } tail", {4, 99}, 0, TOKEN_TEXT},
      {"type = 65535 id = -1 }", BroadcastObjectId, 0, TOKEN_END},
      {"type = 70000 }", {70000 & 0xFFFF, 99}, 0, TOKEN_END},
      {"type = word }", {0, 99}, 0, TOKEN_END},
      {"type = 4 foo = 1 id = 17 }", {4, 99}, -2, KW_ID},
      {"type = 4 stray id = 17 }", {4, 99}, 0, TOKEN_END},  // "stray id" takes the key,
      {"type = 4", {4, 99}, -1, TOKEN_END},
  };
  // A complete statement with an unknown key stops the read with -2 and leaves the rest unread,
  // while words without an equals sign do not stop it. A field whose key is missing keeps its old
  // value, here 99. Kinds are cut to 16 bits, so 70000 is read as 4464.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto parser = ParserOver(dir, c.block + "\n");
    CObjectId id(9, 99);
    EXPECT_EQ(id.Read(*parser), c.answer);
    EXPECT_EQ(id, c.want);
    EXPECT_EQ(parser->Lexer().PeekToken().id, c.next);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);  // an unexpected key is only traced
}

TEST_F(ObjectIdScript, WrittenHandleReadsBackEqual) {
  for (const CObjectId& id : {CObjectId(4, 17), BroadcastObjectId, CObjectId(4712, 3), CObjectId(7, 0x7FFFFFFF)}) {
    // The handle is wrapped in a pair because Read starts behind the brace: ReadStatement first
    // has to take the key, the equals sign and the brace.
    CSavePairNode* pair = new CSavePairNode(KW_LOCATION, MakeObjectIdNode(id));
    const std::string text = PrintNode(dir, *pair);
    delete pair;
    auto parser = ParserOver(dir, text + "\n");
    ASSERT_EQ(parser->ReadStatement(), 1);
    ASSERT_EQ(parser->rhs.id, TOKEN_OPEN_BRACE) << text;
    CObjectId back;
    EXPECT_EQ(back.Read(*parser), 0);
    EXPECT_EQ(back, id) << text;
  }
}

TEST_F(ObjectIdScript, CountryAndTitleHandlesAreWrittenAsTheirTag) {
  // With a tag for the id, the tag alone is written, without braces or keys.
  SetIdToTagHook([](uint32_t id) { return id == 17 ? "NOR" : nullptr; });
  CSavePairNode* pair = new CSavePairNode(KW_OWNER, MakeObjectIdNode({3, 17}));
  EXPECT_EQ(PrintNode(dir, *pair), "owner = NOR ");
  delete pair;
  CSaveIdNode* title = MakeObjectIdNode({11, 17});
  EXPECT_EQ(PrintNode(dir, *title), "NOR ");
  delete title;
}

}  // namespace object_id_test
}  // namespace
