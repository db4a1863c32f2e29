/*
 * Builds save trees by hand, writes them out and compares the result with exact expected bytes,
 * including blanks, line breaks and quotes. The small builders return raw pointers; a test deletes
 * the root, either itself or through Print, and that releases the nodes below. The fixture resets
 * what outlives a test: the count of freed nodes, the tag hook and the message box record. Later
 * tests cover failing files, hold counts and node assignment. The last one closes the loop: it
 * writes sections, rebuilds them with TreeReader and expects the second writing to match the
 * first.
 */
#include "core/save_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace save_node_test {

namespace {

// The line break and indent expected before an item: four blanks a level, so Lines(2) is "\r\n"
// and eight blanks. The carriage return belongs there because a "\n" token reaches the file as
// "\r\n".
std::string Lines(int indents) { return "\r\n" + std::string(size_t(indents) * 4, ' '); }

CSavePairNode* Pair(uint32_t key, CSaveNode* value) { return new CSavePairNode(key, value); }
CSavePairNode* Pair(uint32_t key, int32_t value) { return Pair(key, new CSaveIntNode(value)); }

// Keeps the order of the list, which is also the order of printing. The block holds its children
// from here on, so a test deletes the block and not the nodes it passed in.
CSaveBlockNode* Block(std::initializer_list<CSaveNode*> children) {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (CSaveNode* child : children) block->AddChild(child);
  return block;
}

// Three pairs, and a fourth, `history`, holding the next level down; the last level holds 4 there.
CSaveBlockNode* Levels(int below) {
  // Four pairs are what makes a block spread over lines, so every level here would spread if depth
  // did not matter. Levels(3) gives four nested blocks, at depths 0 to 3.
  return Block({Pair(KW_YEAR, 1), Pair(KW_MONTH, 2), Pair(KW_DAY, 3),
                below > 0 ? Pair(KW_HISTORY, Levels(below - 1)) : Pair(KW_HISTORY, 4)});
}

// Counts the nodes it frees.
int g_freed = 0;
class CountedNode : public CSaveIntNode {
public:
  explicit CountedNode(int32_t value) : CSaveIntNode(value) {}
  // The destructor is virtual, so the count also rises when a block or pair deletes the node
  // through a base pointer. A node on the stack counts too, when its scope ends.
  ~CountedNode() override { ++g_freed; }
};

class SaveTree : public testing::Test {
protected:
  void SetUp() override {
    // Nodes made from a keyword id print that keyword's name, so the dictionary has to be there
    // before a tree is printed.
    EnsureKeywordDictionary();
    NullPlatformMessageBox().ResetRecord();
    g_freed = 0;
  }
  void TearDown() override {
    // The hook is global; left in place, its tags would show up in the next test, which may expect
    // NONE.
    SetIdToTagHook(nullptr);
    NullPlatformMessageBox().ResetRecord();
  }

  // Prints the root and deletes it, as the writers do.
  std::string Print(CSaveNode* root) {
    const std::string text = PrintNode(dir, *root);
    delete root;
    return text;
  }

  // Plain file names given to CParser land in this folder, which is why dir.Read finds
  // "tokens.txt" under the same name.
  TempDir dir;
};

}  // namespace

TEST_F(SaveTree, LayoutOfValuesPairsAndBlocks) {
  const struct {
    const char* name;
    // A builder rather than a finished tree, so that each tree exists just while its own case runs
    // and is deleted there.
    std::function<CSaveNode*()> build;
    std::string want;
  } cases[] = {
      {"a pair", [] { return Pair(KW_YEAR, 1066); }, "year = 1066 "},
      {"values",
       [] {
         return Block({new CSaveIntNode(-7), new CSaveFloatNode(12.5f), new CSaveBoolNode(true),
                       new CSaveBoolNode(false), new CSaveKeywordNode(KW_SEPTEMBER)});
       },
       "{ -7 12.500 yes no september } "},
      {"a name that is no keyword",
       [] { return new CSavePairNode(new CSaveKeywordNode("MyFlag"), new CSaveIntNode(3)); }, "MyFlag = 3 "},
      {"a text with blanks is one quoted text", [] { return Pair(KW_NAME, new CSaveStringNode("Harald the Bold")); },
       "name = \"Harald the Bold\" "},
      {"an empty block", [] { return Block({}); }, "{ } "},
      {"three pairs stay on one line",
       [] {
         return Block({Pair(KW_YEAR, 1), Pair(KW_MONTH, 2), Pair(KW_DAY, 3)});
       },
       "{ year = 1 month = 2 day = 3 } "},
      {"four pairs at depth 0 take a line each, the brace indented once",
       [] {
         // Each item keeps its trailing blank before the line break, and the closing brace gets a
         // line of its own.
         return Block({Pair(KW_YEAR, 1), Pair(KW_MONTH, 2), Pair(KW_DAY, 3), Pair(KW_TAX, 4)});
       },
       "{ " + Lines(1) + "year = 1 " + Lines(1) + "month = 2 " + Lines(1) + "day = 3 " + Lines(1) + "tax = 4 " +
           Lines(1) + "} "},
      {"a list of values stays on one line",
       [] {
         // Five children are more than the four that spread a block of pairs, so the number of
         // children alone does not decide the layout.
         return Block(
             {new CSaveIntNode(1), new CSaveIntNode(2), new CSaveIntNode(3), new CSaveIntNode(4), new CSaveIntNode(5)});
       },
       "{ 1 2 3 4 5 } "},
      {"a pair passes its depth on; from depth 3 blocks stay on one line", [] { return Pair(KW_PROVINCE, Levels(3)); },
       "province = { " + Lines(1) + "year = 1 " + Lines(1) + "month = 2 " + Lines(1) + "day = 3 " + Lines(1) +
           "history = { " + Lines(2) + "year = 1 " + Lines(2) + "month = 2 " + Lines(2) + "day = 3 " + Lines(2) +
           "history = { " + Lines(3) + "year = 1 " + Lines(3) + "month = 2 " + Lines(3) + "day = 3 " + Lines(3) +
           "history = { year = 1 month = 2 day = 3 history = 4 } " + Lines(3) + "} " + Lines(2) + "} " + Lines(1) +
           "} "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSaveNode* root = c.build();
    // Starts at -1 so that a PrintNode that forgot to set the result would fail the check for 0.
    int result = -1;
    EXPECT_EQ(PrintNode(dir, *root, &result), c.want);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(PrintNode(dir, *root), c.want);  // printing leaves the tree as it was
    delete root;
  }
}

// Floats print with three decimals exactly as the C library's "%.3f" does: ties of the binary value
// to even, the sign of a negative value that rounds to 0 kept, the largest values in full.
TEST_F(SaveTree, FloatsPrintAsTheLibraryPrintsThreeDecimals) {
  // 2.0625 is exact in binary and so a true tie, which prints as 2.062; -0.0004 prints as -0.000.
  std::vector<float> values = {0.0f,      -0.0f,       0.5f,        -0.25f,      2.0625f,       2.0635f,
                               0.0005f,   -0.0004f,    0.0015f,     1.0e-30f,    -1.0e-45f,     99.9995f,
                               123456.7f, 16777216.0f, 2.5e15f,     9.0072e15f,  3.4028235e38f, -3.4028235e38f,
                               1.0e10f,   4294967.5f,  0.33333334f, -1234.5678f, 100.0f,        -150.0f};
  // And a spread over every exponent, from a fixed little generator.
  uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    // Unsigned arithmetic wraps by definition, so every run yields the same sequence.
    x = x * 1664525u + 1013904223u;
    float value = 0;
    // Keeps the sign and fraction bits of x and puts 0 to 254 into the eight exponent bits; 255
    // there would mean infinity or NaN. Exponent 0 brings in the denormal values.
    const uint32_t bits = (x & ~(0xFFu << 23)) | (((x >> 8) % 255) << 23);  // no infinity or NaN
    // Copying the bytes is the permitted way to view an integer's bits as a float; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  std::string want = "{ ";
  CSaveBlockNode* block = new CSaveBlockNode();
  for (float value : values) {
    // The longest entry is the negative of the largest float: a sign, 39 digits, the point, three
    // decimals and a blank, 45 characters in all, so 64 leave room for the end mark.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f ", double(value));
    want += text;
    block->AddChild(new CSaveFloatNode(value));
  }
  EXPECT_EQ(Print(block), want + "} ");
}

TEST_F(SaveTree, TextsArePrintedAsTextsNeverAsFormats) {
  // A quote would end the text early when read back: it becomes an apostrophe, in print only.
  CSaveStringNode* quoted = new CSaveStringNode("Eirik \"Bloodaxe\"");
  EXPECT_EQ(PrintNode(dir, *quoted), "\"Eirik 'Bloodaxe'\" ");
  EXPECT_STREQ(quoted->GetString(), "Eirik \"Bloodaxe\"");
  delete quoted;

  // The percent signs must come out as they went in, both from a quoted text and from a bare word.
  // Used as a format, "%s%n" would read arguments nobody passed.
  EXPECT_EQ(Print(Block({new CSaveStringNode("100% %s%n"), new CSaveKeywordNode("%d%%")})), "{ \"100% %s%n\" %d%% } ");
  // Of 600 characters the first 511 come out; the two quotes and the trailing blank are not
  // counted in that limit.
  EXPECT_EQ(Print(new CSaveStringNode(std::string(600, 'x').c_str())), "\"" + std::string(511, 'x') + "\" ");

  {
    // The inner scope ends the parser, and with it the open file, before the bytes are read back
    // below.
    CParser parser("tokens.txt", "w");
    EXPECT_EQ(WriteToken(parser, CToken::FromText("%s%s%n")), 0);
    EXPECT_EQ(WriteToken(parser, CToken(KW_YEAR, "year")), 0);
    // Two repeats of the indent give eight blanks; the zero repeats on the next line add nothing
    // and still answer 0.
    EXPECT_EQ(WriteTokenRepeated(parser, CToken(TOKEN_INDENT, "    "), 2), 0);
    EXPECT_EQ(WriteTokenRepeated(parser, CToken(TOKEN_EQUALS, "="), 0), 0);
    EXPECT_EQ(WriteToken(parser, CToken(TOKEN_NEWLINE, "\n")), 0);
  }
  EXPECT_EQ(dir.Read("tokens.txt"), "%s%s%nyear         \r\n");
}

TEST_F(SaveTree, HandlesPrintAsTagsOrBlocks) {
  // Takes a handle as {type, id}. Types 3 and 11 print as the tag of their id, the other types
  // tried here as a block of type and id.
  const auto print = [&](const CObjectId& id) { return Print(Pair(KW_OWNER, MakeObjectIdNode(id))); };
  EXPECT_EQ(print({3, 17}), "owner = NONE ");  // no tag table yet
  // The hook knows ids 17 and 19. Its null for any other id makes the handle print as NONE, the
  // same as having no hook at all.
  SetIdToTagHook([](uint32_t id) { return id == 17 ? "NOR" : id == 19 ? "NEW ORDER" : nullptr; });
  EXPECT_EQ(print({3, 17}), "owner = NOR ");
  EXPECT_EQ(print({3, 19}), "owner = \"NEW ORDER\" ");  // a tag from outside that is no plain word
  EXPECT_EQ(print({11, 17}), "owner = NOR ");
  EXPECT_EQ(print({3, 18}), "owner = NONE ");
  // Id 17 has a tag, but type 4 is not written by tag, so the hook's answer does not matter here.
  EXPECT_EQ(print({4, 17}), "owner = { type = 4 id = 17 } ");
  EXPECT_EQ(print(BroadcastObjectId), "owner = { type = 65535 id = -1 } ");
  // Handle blocks never spread over several lines.
  EXPECT_EQ(
      Print(Block({Pair(KW_LOCATION, MakeObjectIdNode({4, 1})), Pair(KW_YEAR, 1), Pair(KW_MONTH, 2), Pair(KW_DAY, 3)})),
      "{ " + Lines(1) + "location = { type = 4 id = 1 } " + Lines(1) + "year = 1 " + Lines(1) + "month = 2 " +
          Lines(1) + "day = 3 " + Lines(1) + "} ");
}

TEST_F(SaveTree, FailedWritesReachTheCaller) {
  CSaveNode* tree = Pair(KW_PROVINCE, Levels(3));
  {
    // The folder does not exist, so opening fails and one message is shown. Each later write of
    // something answers -2, while zero repeats have nothing to write and answer 0.
    CParser noFile("no such folder/out.txt", "w");
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_EQ(WriteNode(noFile, *tree), -2);
    EXPECT_EQ(WriteToken(noFile, CToken(TOKEN_EQUALS, "=")), -2);
    EXPECT_EQ(WriteTokenRepeated(noFile, CToken(TOKEN_INDENT, "    "), 0), 0);
    EXPECT_EQ(WriteTokenRepeated(noFile, CToken(TOKEN_INDENT, "    "), 3), -2);
  }
  {
    // A disk that fills up part way through, deep inside the tree.
    std::filesystem::create_symlink("/dev/full", dir.Path() / "full.txt");
    // On Linux, /dev/full opens normally but refuses written data with "no space left", so the
    // error comes from the writing and not from the opening.
    CParser full("full.txt", "w");
    CSaveBlockNode* big = new CSaveBlockNode();
    // Two thousand copies are far more than a file buffer holds, so a write fails while the tree
    // is still being walked, and -2 has to travel up through the nested nodes.
    for (int i = 0; i < 2000; ++i) big->AddChild(Pair(KW_PROVINCE, Levels(3)));
    EXPECT_EQ(WriteNode(full, *big), -2);
    delete big;
  }
  {
    // A small tree fits the writer's buffer: its failure shows when the buffer goes out.
    std::filesystem::create_symlink("/dev/full", dir.Path() / "full2.txt");
    CParser full("full2.txt", "w");
    // The -2 is expected from WriteNode itself, so the buffer must go out before it returns; left
    // to the closing of the file, the error would reach nobody. The tree survives both failed
    // writes and is deleted by the test.
    EXPECT_EQ(WriteNode(full, *tree), -2);
  }
  delete tree;
}

TEST_F(SaveTree, HoldsCountAndCloningSharesChildren) {
  CSaveBlockNode* block = new CSaveBlockNode();
  CountedNode* children[3] = {new CountedNode(1), new CountedNode(2), new CountedNode(3)};
  for (CountedNode* child : children) block->AddChild(child);
  EXPECT_EQ(children[0]->RefCount(), 1);

  // The clone of a block is a new block over the same child nodes, so each child's count goes from
  // 1 to 2. Deleting the original brings it back to 1, and deleting the clone frees the child.
  CSaveBlockNode* clone = block->Clone();
  EXPECT_EQ(clone->ChildCount(), 3u);
  EXPECT_TRUE(clone->HasChild(children[2]));
  EXPECT_EQ(children[0]->RefCount(), 2);
  EXPECT_EQ(PrintNode(dir, *clone), "{ 1 2 3 } ");

  delete block;
  EXPECT_EQ(g_freed, 0);
  EXPECT_EQ(children[1]->RefCount(), 1);
  delete clone;
  EXPECT_EQ(g_freed, 3);  // each once; a second free would stop the run under the address sanitizer
}

TEST_F(SaveTree, RemovingChildrenAndReplacingValues) {
  CSaveBlockNode* block = new CSaveBlockNode();
  CountedNode* kept = new CountedNode(1);
  CountedNode* removed = new CountedNode(2);
  block->AddChild(kept);
  block->AddChild(removed);

  CountedNode stranger(2);  // equal in value, but no child
  // Children are matched by address, not by value. A match by value would remove the wrong node,
  // and taking this one for a child would release an object that lives on the stack.
  block->RemoveChild(&stranger);
  EXPECT_EQ(block->ChildCount(), 2u);
  EXPECT_EQ(stranger.RefCount(), 0);
  EXPECT_FALSE(block->HasChild(&stranger));

  // The block had the last hold on this node, so removing it also frees it; the pointer must not
  // be used after this call.
  block->RemoveChild(removed);
  EXPECT_EQ(g_freed, 1);
  EXPECT_EQ(block->ChildCount(), 1u);
  EXPECT_TRUE(block->HasChild(kept));

  CSavePairNode* pair = new CSavePairNode(KW_TAX, new CountedNode(5));
  // The pair has the one hold on its value. Releasing the old value before holding the new one
  // would free the very node being set.
  pair->SetValue(pair->GetValue());  // the same value again stays
  EXPECT_EQ(g_freed, 1);
  pair->SetValue(new CSaveIntNode(6));
  EXPECT_EQ(g_freed, 2);
  block->AddChild(pair);

  // Unlike a block, a pair copies its value when cloned: the copy has another node with the same
  // number, and deleting it leaves the original pair whole.
  CSavePairNode* copy = pair->Clone();
  EXPECT_EQ(copy->Kind(), SaveNodeKind::ClonedPair);
  EXPECT_NE(copy->GetValue(), pair->GetValue());
  EXPECT_EQ(copy->GetValue()->GetInt(), 6);
  EXPECT_EQ(copy->GetKeywordId(), uint32_t(KW_TAX));
  EXPECT_STREQ(copy->GetKeywordText(), "identifier");
  delete copy;

  delete block;
  // The third node freed is `kept`, let go by the block. The pair's value is a plain CSaveIntNode
  // by now and not counted, and `stranger` goes after this check, at the end of the scope.
  EXPECT_EQ(g_freed, 3);
}

TEST_F(SaveTree, NodesAnswerTheirOwnKind) {
  CSaveIntNode number(4);
  CSaveFloatNode real(2.5f);
  CSaveBoolNode flag(true);
  CSaveStringNode text("Oslo");
  CSaveKeywordNode named("MyFlag");
  CSaveIdNode id(CObjectId(4, 17));

  EXPECT_EQ(number.Kind(), SaveNodeKind::Int);
  EXPECT_EQ(id.Kind(), SaveNodeKind::Keyword);
  EXPECT_EQ(id.GetKeywordId(), uint32_t(KW_ID));
  // A key made from a free name answers id 0, so it has to be told apart by its text.
  EXPECT_EQ(named.GetKeywordId(), 0u);
  EXPECT_STREQ(named.GetKeywordText(), "MyFlag");
  // Nodes without a keyword answer null, so a caller must check before using the text.
  EXPECT_EQ(number.GetKeywordText(), nullptr);
  EXPECT_TRUE(text.IsValue());
  // A plain value answers itself, so a caller can ask for the value without first asking whether
  // it holds a pair.
  EXPECT_EQ(number.GetValue(), &number);

  CSaveIntNode other(0);
  EXPECT_TRUE(other.AssignFrom(number));
  EXPECT_EQ(other.GetInt(), 4);
  CSaveStringNode copy("");
  EXPECT_TRUE(copy.AssignFrom(text));
  // Assigning a node to itself must keep its text, so the old text may not be dropped before the
  // new one is copied.
  EXPECT_TRUE(copy.AssignFrom(copy));
  EXPECT_STREQ(copy.GetString(), "Oslo");
  CSaveIdNode idCopy(NullObjectId);
  EXPECT_TRUE(idCopy.AssignFrom(id));
  EXPECT_EQ(idCopy.GetObjectId(), CObjectId(4, 17));
  // The number does not fit a keyword node; the refusal is reported by false.
  EXPECT_FALSE(named.AssignFrom(number));
  EXPECT_TRUE(flag.GetBool());
  EXPECT_FLOAT_EQ(real.GetFloat(), 2.5f);
}

namespace {

// Rebuilds a save tree from script text, as a reader that knows its fields would: the values of the
// keys given are words (tags); every other text value is a quoted text.
class TreeReader {
public:
  explicit TreeReader(std::set<uint32_t> wordKeys) : wordKeys_(std::move(wordKeys)) {}

  // The statements up to the end of input.
  std::vector<CSaveNode*> ReadFile(CParser& parser) {
    // Any answer but 1 ends the loop, so an error ends it just as the end of input does. The nodes
    // belong to the caller.
    std::vector<CSaveNode*> pairs;
    while (parser.ReadStatement() == 1) pairs.push_back(ReadPair(parser));
    return pairs;
  }

private:
  CSaveNode* ReadPair(CParser& parser) {
    // The key is taken before the value because ReadBlock reads further statements through the
    // same parser, and those overwrite lhs and rhs.
    const uint32_t keyId = parser.lhs.id;
    CSaveKeywordNode* key = keyId >= TOKEN_FIRST_KEYWORD && keyId <= TOKEN_LAST_KEYWORD
                                ? new CSaveKeywordNode(keyId)
                                : new CSaveKeywordNode(parser.lhs.text);
    CSaveNode* value = parser.rhs.id == TOKEN_OPEN_BRACE ? ReadBlock(parser) : ReadValue(parser.rhs, keyId);
    return new CSavePairNode(key, value);
  }

  CSaveNode* ReadValue(const CToken& token, uint32_t keyId) {
    if (token.id == TOKEN_NUMBER) {
      // The decimal point decides the type. "0.500" must stay a float to be written with three
      // decimals again; as an integer it would change the bytes.
      if (std::strchr(token.text, '.')) return new CSaveFloatNode(float(StringToDouble(token.text)));
      return new CSaveIntNode(StringToInt(token.text));
    }
    // A tag may read as a keyword ("NONE" is `none`): the text is what counts.
    if (wordKeys_.count(keyId)) return new CSaveKeywordNode(token.text);
    // Other known words are kept by id and print bare. A `yes` therefore comes back as a keyword
    // node instead of a bool node, with the same text.
    if (token.id != TOKEN_TEXT) return new CSaveKeywordNode(token.id);
    return new CSaveStringNode(token.text);
  }

  // After its "{": a list when it starts with a number, else statements.
  CSaveBlockNode* ReadBlock(CParser& parser) {
    CSaveBlockNode* block = new CSaveBlockNode();
    CLexer& lexer = parser.Lexer();
    // Peeking leaves the number in place for the loop below. An empty block shows "}" here and so
    // goes the way of the statements, which stop at once.
    if (lexer.PeekToken().id == TOKEN_NUMBER) {
      while (lexer.NextToken() && lexer.Current().id != TOKEN_CLOSE_BRACE)
        block->AddChild(ReadValue(lexer.Current(), 0));
      return block;
    }
    int answer;
    while ((answer = parser.ReadStatement()) == 1) block->AddChild(ReadPair(parser));
    // At 0 the closing brace is still waiting. Left there, it would end the enclosing block too
    // early.
    if (answer == 0) lexer.NextToken();
    return block;
  }

  std::set<uint32_t> wordKeys_;
};

// Sections one after the other, each followed by a newline, as the saved-game writer puts them.
std::string WriteSections(const TempDir& dir, const std::vector<CSaveNode*>& sections) {
  {
    // As the scope closes, so does the file, and dir.Read below sees all of it.
    CParser parser("sections.txt", "w");
    for (CSaveNode* section : sections) {
      EXPECT_EQ(WriteNode(parser, *section), 0);
      EXPECT_EQ(WriteToken(parser, CToken(TOKEN_NEWLINE, "\n")), 0);
    }
  }
  // The sections are used up here; the pointers left in the caller's vector are dead afterwards.
  for (CSaveNode* section : sections) delete section;
  return dir.Read("sections.txt");
}

}  // namespace

TEST_F(SaveTree, WrittenReadBackAndWrittenAgainGivesTheSameBytes) {
  // Only id 5 has a tag, so the owner {3, 5} prints as NOR and the controller {3, 9} as NONE.
  SetIdToTagHook([](uint32_t id) { return id == 5 ? "NOR" : nullptr; });
  CSaveBlockNode* flags = new CSaveBlockNode();
  flags->AddChild(new CSavePairNode(new CSaveKeywordNode("MyFlag"), new CSaveIntNode(3)));
  flags->AddChild(new CSavePairNode(new CSaveKeywordNode("other_flag"), new CSaveIntNode(-1)));
  const std::vector<CSaveNode*> sections = {
      Pair(KW_GLOBALDATA, Block({Pair(KW_STARTDATE, CDate(14, 8, 1066).Write()), Pair(KW_FLAGS, flags)})),
      Pair(KW_PROVINCE, Block({Pair(KW_ID, 17), Pair(KW_OWNER, MakeObjectIdNode({3, 5})),
                               Pair(KW_CONTROLLER, MakeObjectIdNode({3, 9})),
                               Pair(KW_NAME, new CSaveStringNode("Oslo \"by the fjord\"")),
                               Pair(KW_HISTORY, new CSaveStringNode("Founded;\nburnt # twice")),
                               Pair(KW_TAX, new CSaveFloatNode(-12.25f)), Pair(KW_ACTIVE, new CSaveBoolNode(true)),
                               Pair(KW_VALUES, Block({new CSaveIntNode(1), new CSaveIntNode(2),
                                                      new CSaveFloatNode(0.5f), new CSaveIntNode(4)})),
                               Pair(KW_LOCATION, MakeObjectIdNode({4712, 3})), Pair(KW_DATA, Levels(3))})),
      Pair(KW_CAPITAL, MakeObjectIdNode(BroadcastObjectId)),
  };
  const std::string first = WriteSections(dir, sections);
  ASSERT_NE(first.find("name = \"Oslo 'by the fjord'\" "), std::string::npos);

  // The source gets its own file name, because the second writing uses "sections.txt" again.
  auto parser = ParserOver(dir, first, "first.txt");
  // Owner and controller are named as word keys so that NONE comes back as written and not as the
  // keyword `none`.
  const std::string second = WriteSections(dir, TreeReader({KW_OWNER, KW_CONTROLLER}).ReadFile(*parser));
  EXPECT_EQ(second, first);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace save_node_test
}  // namespace
