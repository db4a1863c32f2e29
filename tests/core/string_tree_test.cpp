#include "core/string_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace string_tree_test {

namespace {

// A value that counts its deletions.
struct Value {
  explicit Value(std::string n, int* deleted = nullptr) : name(std::move(n)), deletions(deleted) {}
  ~Value() {
    if (deletions) ++*deletions;
  }
  std::string name;
  int* deletions;
};

using Tree = CStringTree<Value>;

std::vector<std::string> Walk(Tree& tree) {
  std::vector<std::string> names;
  tree.ForEach([&](Value* v) { names.push_back(v->name); });
  return names;
}

// Values owned by the test, so that what the tree does not delete is freed all the same.
class StringTree : public testing::Test {
protected:
  Value* Make(const std::string& name) {
    values.push_back(std::make_unique<Value>(name));
    return values.back().get();
  }
  std::vector<std::unique_ptr<Value>> values;
  Tree tree;
};

}  // namespace

TEST_F(StringTree, EmptyTreeFindsNothing) {
  EXPECT_EQ(tree.Find("a"), nullptr);
  EXPECT_EQ(tree.Find(""), nullptr);
  EXPECT_TRUE(Walk(tree).empty());
  EXPECT_EQ(tree.Insert("", Make("empty")), nullptr);
  EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST_F(StringTree, KeysMatchWithAsciiCaseFolded) {
  Value* abc = Make("abc");
  tree.Insert("abc", abc);
  for (const char* key : {"abc", "ABC", "aBc"}) EXPECT_EQ(tree.Find(key), abc) << key;
  for (const char* key : {"ab", "abcd", "abd", "b"}) EXPECT_EQ(tree.Find(key), nullptr) << key;

  // Only A to Z fold: the accented capital is another key.
  Value* upper = Make("upper");
  Value* lower = Make("lower");
  tree.Insert("\xC9t\xE9", upper);
  tree.Insert("\xE9t\xE9", lower);
  EXPECT_EQ(tree.Find("\xC9T\xE9"), upper);
  EXPECT_EQ(tree.Find("\xE9t\xE9"), lower);
  EXPECT_EQ(tree.Find("\xC9t\xC9"), nullptr);
}

TEST_F(StringTree, WalkGoesInTreeOrder) {
  for (const char* key : {"b", "abc", "ab", "\xE9t\xE9", "B1", "a"}) tree.Insert(key, Make(key));
  // Signed bytes: 0x80 and up come first; a key before the longer keys that begin with it.
  EXPECT_EQ(Walk(tree), (std::vector<std::string>{"\xE9t\xE9", "a", "ab", "abc", "b", "B1"}));
}

TEST_F(StringTree, InsertOverAKeyReplacesWithoutDeleting) {
  int deleted = 0;
  Value first("first", &deleted);
  Value second("second", &deleted);
  EXPECT_EQ(tree.Insert("key", &first), nullptr);
  EXPECT_EQ(tree.Insert("KEY", &second), &first);
  EXPECT_EQ(tree.Find("key"), &second);
  tree.Clear();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(tree.Find("key"), nullptr);
}

TEST_F(StringTree, BulkKeysAppearWhenBuilt) {
  Value* old = Make("old");
  tree.Insert("old", old);
  tree.BeginBulk();
  Value* one = Make("one");
  tree.Insert("one", one);
  tree.Insert("Two", Make("Two"));
  tree.Insert("TWO", Make("TWO"));
  EXPECT_EQ(tree.Find("one"), nullptr);
  EXPECT_EQ(tree.Find("old"), old);
  EXPECT_EQ(tree.PendingCount(), 3u);
  tree.Build();
  EXPECT_FALSE(tree.IsBulk());
  EXPECT_EQ(tree.PendingCount(), 0u);
  EXPECT_EQ(tree.Find("ONE"), one);
  const std::string two = tree.Find("two")->name;
  EXPECT_TRUE(two == "Two" || two == "TWO");
  EXPECT_EQ(Walk(tree), (std::vector<std::string>{"old", "one", two}));

  // Nothing pending: the tree stays and the bulk ends.
  tree.BeginBulk();
  tree.Build();
  EXPECT_FALSE(tree.IsBulk());
  EXPECT_EQ(Walk(tree).size(), 3u);
}

// Sorted keys go in middle first; with single letters the tree is a binary tree on the first byte.
TEST_F(StringTree, BuildInsertsMiddleFirst) {
  tree.BeginBulk();
  for (const char* key : {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}) tree.Insert(key, Make(key));
  tree.Build();
  // Insertion order of the sorted positions 5, 2, 8, 1, 3, 7, 9, 0, 4, 6 gives this shape.
  const CStringTreeNode<Value>* root = tree.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->split, 'f');
  EXPECT_EQ(root->lower->split, 'c');
  EXPECT_EQ(root->higher->split, 'i');
  EXPECT_EQ(root->lower->lower->split, 'b');
  EXPECT_EQ(root->lower->higher->split, 'd');
  EXPECT_EQ(root->higher->lower->split, 'h');
  EXPECT_EQ(root->higher->higher->split, 'j');
  EXPECT_EQ(root->lower->lower->lower->split, 'a');
  EXPECT_EQ(root->lower->higher->higher->split, 'e');
  EXPECT_EQ(root->higher->lower->lower->split, 'g');

  Tree seven;
  seven.BeginBulk();
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) seven.Insert(key, Make(key));
  seven.Build();
  // 3, 1, 5, 0, 2, 4, 6: a full tree.
  EXPECT_EQ(seven.GetRoot()->split, 'd');
  EXPECT_EQ(seven.GetRoot()->lower->split, 'b');
  EXPECT_EQ(seven.GetRoot()->higher->split, 'f');
  EXPECT_EQ(seven.GetRoot()->lower->lower->split, 'a');
  EXPECT_EQ(seven.GetRoot()->higher->higher->split, 'g');
}

TEST(StringTreeOwnership, RemoveAllDeletesValuesClearAndDestructionDoNot) {
  int deleted = 0;
  {
    Tree tree;
    tree.Insert("a", new Value("a", &deleted));
    tree.Insert("ab", new Value("ab", &deleted));
    tree.BeginBulk();
    tree.Insert("pending", new Value("pending", &deleted));
    tree.RemoveAll();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(tree.Find("a"), nullptr);
  }
  deleted = 0;
  Value kept("kept", &deleted);
  {
    Tree tree;
    tree.Insert("kept", &kept);
    tree.BeginBulk();
    tree.Insert("pending", &kept);
  }
  EXPECT_EQ(deleted, 0);
}

// A dictionary that owns its values, as the text database and the palette cache do.
TEST(StringTreeOwnership, OwningDictionaryTakesBackReplacedValues) {
  struct Owning : CStringTree<Value> {
    ~Owning() override { RemoveAll(); }
    void DropReplacedValue(Value* v) override { DeleteValue(v); }
  };
  int deleted = 0;
  {
    Owning dictionary;
    dictionary.BeginBulk();
    dictionary.Insert("k", new Value("1", &deleted));
    dictionary.Insert("K", new Value("2", &deleted));
    dictionary.Build();
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);
}

}  // namespace string_tree_test
}  // namespace
