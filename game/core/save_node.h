#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/list.h"
#include "core/object_id.h"

class CParser;
class CSaveBlockBase;
class CSaveBlockNode;
class CSaveKeywordNode;
class CSaveValueNode;
class CSavePairNode;
class CSavePairHolder;

// The save tree: what every writer of the script format builds and then prints through a parser
// opened for writing. Blocks print in braces, on one line unless they are large and shallow.
//
// Nodes are reference counted so that subtrees can be shared and cloned. A new node has count 0;
// putting it into a pair or a block holds it (count + 1), and the last Release deletes it. The root of
// a tree, which nothing holds, is deleted directly (or released) once it has been printed; that frees
// every node that nothing else holds.
class CSaveNode {
public:
  explicit CSaveNode(int32_t kind) : kind_(kind) {}
  virtual ~CSaveNode() = default;
  CSaveNode(const CSaveNode&) = delete;
  CSaveNode& operator=(const CSaveNode&) = delete;

  int32_t Kind() const { return kind_; }
  int32_t RefCount() const { return refCount_; }
  void AddRef() { ++refCount_; }
  // Deletes the node when no holder is left (also when nothing held it).
  void Release() {
    if (--refCount_ <= 0) delete this;
  }

  virtual uint32_t GetKeywordId() const { return 0; }
  virtual int32_t GetInt() const { return 0; }
  virtual float GetFloat() const { return 0.0f; }
  virtual bool GetBool() const { return false; }
  virtual const char* GetString() const { return ""; }
  virtual CSaveBlockBase* AsBlockBase() { return nullptr; }
  virtual CSaveBlockNode* AsBlock() { return nullptr; }
  virtual CSaveKeywordNode* AsKeyword() { return nullptr; }
  // The text of AsKeyword; null when there is no keyword node.
  virtual const char* GetKeywordText();
  virtual CObjectId GetObjectId() const { return NullObjectId; }
  virtual CSaveNode* GetValue() { return this; }
  virtual void SetValue(CSaveNode*) {}
  // Takes the other node's value of this node's type; false when this node has none.
  virtual bool AssignFrom(CSaveNode&) { return false; }
  virtual bool IsValue() const { return false; }
  virtual bool IsPair() const { return false; }
  virtual bool IsPairHolder() const { return false; }
  virtual CSaveValueNode* AsValue() { return nullptr; }
  virtual CSavePairNode* AsPair() { return nullptr; }
  virtual CSavePairHolder* AsPairHolder() { return nullptr; }
  // Prints the node at a depth of blocks; 0, or -2 as soon as a token could not be written.
  virtual int Write(CParser&, int /*depth*/) const { return 0; }
  // A new node (count 0) of the same content.
  virtual CSaveNode* Clone() const { return new CSaveNode(kind_); }

private:
  int32_t kind_;
  int32_t refCount_ = 0;
};

// Kinds of nodes.
namespace SaveNodeKind {
inline constexpr int32_t Pair = 0;
inline constexpr int32_t Block = 2;
inline constexpr int32_t Int = 4;
inline constexpr int32_t Float = 5;
inline constexpr int32_t Bool = 6;
inline constexpr int32_t String = 7;
inline constexpr int32_t Keyword = 10;  // handle nodes too
inline constexpr int32_t ClonedPair = 13;
inline constexpr int32_t PairHolder = 15;
}  // namespace SaveNodeKind

// The base of every value: numbers, flags, texts, keywords, handles and blocks.
class CSaveValueNode : public CSaveNode {
public:
  using CSaveNode::CSaveNode;
  bool IsValue() const override { return true; }
  CSaveValueNode* AsValue() override { return this; }
  CSaveNode* Clone() const override = 0;
};

class CSaveIntNode : public CSaveValueNode {
public:
  explicit CSaveIntNode(int32_t value) : CSaveValueNode(SaveNodeKind::Int), value_(value) {}
  int32_t GetInt() const override { return value_; }
  bool AssignFrom(CSaveNode& other) override;
  int Write(CParser& parser, int depth) const override;
  CSaveIntNode* Clone() const override { return new CSaveIntNode(value_); }

private:
  int32_t value_;
};

// Printed with three decimals.
class CSaveFloatNode : public CSaveValueNode {
public:
  explicit CSaveFloatNode(float value) : CSaveValueNode(SaveNodeKind::Float), value_(value) {}
  float GetFloat() const override { return value_; }
  bool AssignFrom(CSaveNode& other) override;
  int Write(CParser& parser, int depth) const override;
  CSaveFloatNode* Clone() const override { return new CSaveFloatNode(value_); }

private:
  float value_;
};

// Printed "yes" or "no".
class CSaveBoolNode : public CSaveValueNode {
public:
  explicit CSaveBoolNode(bool value) : CSaveValueNode(SaveNodeKind::Bool), value_(value) {}
  bool GetBool() const override { return value_; }
  bool AssignFrom(CSaveNode& other) override;
  int Write(CParser& parser, int depth) const override;
  CSaveBoolNode* Clone() const override { return new CSaveBoolNode(value_); }

private:
  bool value_;
};

// A quoted text. The format has no escape, so a double quote in the text is printed as an apostrophe;
// a text longer than a token's 511 characters is cut, as the reader would cut it.
class CSaveStringNode : public CSaveValueNode {
public:
  explicit CSaveStringNode(const char* text) : CSaveValueNode(SaveNodeKind::String), text_(text) {}
  const char* GetString() const override { return text_.c_str(); }
  bool AssignFrom(CSaveNode& other) override;
  int Write(CParser& parser, int depth) const override;
  CSaveStringNode* Clone() const override { return new CSaveStringNode(text_.c_str()); }
  void SetText(const char* text) { text_ = text; }

private:
  std::string text_;
};

// A keyword, printed as its text: by token id, or by a name that is no keyword (id 0). A name that the
// lexer would not read back as one word (a blank, a brace or a comment sign in it, or nothing at all) is
// printed as a quoted text, its double quotes as apostrophes.
class CSaveKeywordNode : public CSaveValueNode {
public:
  // Its own text is then "identifier"; it prints the keyword's text.
  explicit CSaveKeywordNode(uint32_t tokenId);
  explicit CSaveKeywordNode(const char* name);

  uint32_t GetKeywordId() const override { return tokenId_; }
  CSaveKeywordNode* AsKeyword() override { return this; }
  const char* GetKeywordText() override { return text_.c_str(); }
  int Write(CParser& parser, int depth) const override;
  CSaveKeywordNode* Clone() const override;

private:
  uint32_t tokenId_;
  std::string text_;
};

// A handle: a country's or title's as its tag (quoted as a name is), any other as the block
// { type = kind id = id }.
class CSaveIdNode : public CSaveKeywordNode {
public:
  explicit CSaveIdNode(const CObjectId& id);
  CObjectId GetObjectId() const override { return id_; }
  bool AssignFrom(CSaveNode& other) override;
  int Write(CParser& parser, int depth) const override;
  CSaveIdNode* Clone() const override { return new CSaveIdNode(id_); }

private:
  CObjectId id_;
};

// The tag text of a country or title id, through which handles of kinds 3 and 11 are printed. The
// country code fills it with its tag table; empty, or an answer of null, prints "NONE".
using IdToTagHook = std::function<const char*(uint32_t id)>;
void SetIdToTagHook(IdToTagHook hook);

// key = value; holds both.
class CSavePairNode : public CSaveNode {
public:
  // The key is a keyword node made from the token id.
  CSavePairNode(uint32_t keyTokenId, CSaveNode* value);
  // For keys that are no keywords (a keyword node made from a name).
  CSavePairNode(CSaveKeywordNode* key, CSaveNode* value);
  ~CSavePairNode() override;

  uint32_t GetKeywordId() const override { return key_->GetKeywordId(); }
  CSaveKeywordNode* AsKeyword() override { return key_; }
  CSaveNode* GetValue() override { return value_; }
  // Releases the old value and holds the new one.
  void SetValue(CSaveNode* value) override;
  bool IsPair() const override { return true; }
  CSavePairNode* AsPair() override { return this; }
  int Write(CParser& parser, int depth) const override;
  CSavePairNode* Clone() const override;

private:
  CSavePairNode(int32_t kind, CSaveKeywordNode* key, CSaveNode* value);

  CSaveKeywordNode* key_;
  CSaveNode* value_;
};

// Holds a pair's key and value for as long as the pair is being printed, so that nothing the printing
// reaches can free them under it.
class CSavePairHolder : public CSaveNode {
public:
  CSavePairHolder(CSaveKeywordNode* key, CSaveNode* value);
  ~CSavePairHolder() override;
  bool IsPairHolder() const override { return true; }
  CSavePairHolder* AsPairHolder() override { return this; }
  int Write(CParser& parser, int depth) const override;

private:
  CSaveKeywordNode* key_;
  CSaveNode* value_;
};

// The base of blocks: it declares the child operations.
class CSaveBlockBase : public CSaveValueNode {
public:
  using CSaveValueNode::CSaveValueNode;
  CSaveBlockBase* AsBlockBase() override { return this; }
  CSaveNode* Clone() const override = 0;

  // Holds the node and appends it.
  virtual void AddChild(CSaveNode* node) = 0;
  virtual uint32_t ChildCount() const = 0;
  // Removes the node from the children and releases it; a node that is no child is left alone.
  virtual void RemoveChild(CSaveNode* node) = 0;
  // The very node (not an equal one) is a child.
  virtual bool HasChild(CSaveNode* node) const = 0;
};

// Children in the order added, printed between braces. The block is laid out one child per line when
// it holds pairs, more than three of them, and stands less than three blocks deep; otherwise on one
// line.
class CSaveBlockNode : public CSaveBlockBase {
public:
  CSaveBlockNode() : CSaveBlockBase(SaveNodeKind::Block) {}
  ~CSaveBlockNode() override;

  CSaveBlockNode* AsBlock() override { return this; }
  int Write(CParser& parser, int depth) const override;
  // A new block holding the same children (each gains a hold), not copies of them.
  CSaveBlockNode* Clone() const override;

  void AddChild(CSaveNode* node) override;
  uint32_t ChildCount() const override { return children_.Count(); }
  void RemoveChild(CSaveNode* node) override;
  bool HasChild(CSaveNode* node) const override { return children_.Contains(node); }

  const CList<CSaveNode*>& Children() const { return children_; }

private:
  CList<CSaveNode*> children_;
};
