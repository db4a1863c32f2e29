#include "core/save_node.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/keyword_ids.h"
#include "core/keyword_table.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/script_writer.h"
#include "core/token.h"

namespace {

IdToTagHook g_idToTag;

// The multi-line layout stops at this depth: deeper blocks stay on one line.
constexpr int kMaxLayoutDepth = 3;
constexpr uint32_t kMaxOneLineChildren = 3;

// The texts of every token id with their lengths, so that printing looks neither up nor measures.
// The keyword table is constant data, ready before this is made.
std::array<std::string_view, TOKEN_END + 1> MakeFixedTexts() {
  std::array<std::string_view, TOKEN_END + 1> table{};
  for (uint32_t i = 0; i < table.size(); ++i)
    if (const char* text = TokenText(i)) table[i] = text;
  return table;
}

const std::array<std::string_view, TOKEN_END + 1> kFixedTexts = MakeFixedTexts();

std::string_view FixedText(uint32_t id) { return id < kFixedTexts.size() ? kFixedTexts[id] : std::string_view(); }

int WriteFixed(CParser& parser, uint32_t id) {
  const std::string_view text = FixedText(id);
  return WriteTokenText(parser, id, text.data() ? text.data() : "", text.size());
}

int WriteInt(CParser& parser, int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return WriteTokenText(parser, TOKEN_NUMBER, text, size_t(end - text));
}

int WriteNewLine(CParser& parser, int indents) {
  if (WriteFixed(parser, TOKEN_NEWLINE) != 0) return -2;
  for (int i = 0; i < indents; ++i)
    if (WriteFixed(parser, TOKEN_INDENT) != 0) return -2;
  return 0;
}

int WriteQuoted(CParser& parser, std::string_view text) {
  // The reader ends a quoted text at the first quote, so one inside would break the file for good.
  char quoted[CToken::kTextSize];
  const size_t n = text.size() < sizeof quoted - 1 ? text.size() : sizeof quoted - 1;
  for (size_t i = 0; i < n; ++i) quoted[i] = text[i] == '"' ? '\'' : text[i];
  if (WriteFixed(parser, TOKEN_QUOTE) != 0) return -2;
  if (WriteTokenText(parser, TOKEN_TEXT, quoted, n) != 0) return -2;
  if (WriteFixed(parser, TOKEN_QUOTE) != 0) return -2;
  return WriteFixed(parser, TOKEN_BLANK);
}

// A name from outside (a flag's, a tag) stays a bare word where it reads back as one, so files of plain
// names keep their bytes; any other is quoted, which the readers take as a key or a value alike.
int WriteName(CParser& parser, std::string_view name) {
  if (!CLexer::IsPlainWord(name)) return WriteQuoted(parser, name);
  if (WriteTokenText(parser, TOKEN_TEXT, name.data(), name.size()) != 0) return -2;
  return WriteFixed(parser, TOKEN_BLANK);
}

}  // namespace

void SetIdToTagHook(IdToTagHook hook) { g_idToTag = std::move(hook); }

const char* CSaveNode::GetKeywordText() {
  CSaveKeywordNode* keyword = AsKeyword();
  return keyword ? keyword->GetKeywordText() : nullptr;
}

bool CSaveIntNode::AssignFrom(CSaveNode& other) {
  value_ = other.GetInt();
  return true;
}

int CSaveIntNode::Write(CParser& parser, int) const { return WriteInt(parser, value_); }

bool CSaveFloatNode::AssignFrom(CSaveNode& other) {
  value_ = other.GetFloat();
  return true;
}

namespace {

// "%.3f" of the float, the same bytes as the C library prints (the exact binary value rounded half to
// even), without going through a format: a saved game prints some two million of them. Answers the
// length.
size_t PrintThreeDecimals(float value, char (&text)[64]) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t biased = (bits >> 23) & 0xFF;
  const int32_t exponent = biased == 0 ? -149 : int32_t(biased) - 150;
  const uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFF) : (bits & 0x7FFFFF) | 0x800000;
  // Infinities, NaNs and values from 2^53 on (their thousandths overflow) go the long way.
  if (biased == 0xFF || exponent > 29) return size_t(std::snprintf(text, sizeof text, "%.3f", double(value)));
  const uint64_t thousandths = mantissa * 1000;  // below 2^34
  uint64_t q = 0;
  if (exponent >= 0) {
    q = thousandths << exponent;
  } else if (exponent > -64) {
    const uint32_t shift = uint32_t(-exponent);
    q = thousandths >> shift;
    const uint64_t rest = thousandths & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  char digits[24];
  size_t n = 0;
  for (uint64_t whole = q / 1000; n == 0 || whole != 0; whole /= 10) digits[n++] = char('0' + whole % 10);
  size_t length = 0;
  if (bits >> 31) text[length++] = '-';
  while (n > 0) text[length++] = digits[--n];
  const uint32_t fraction = uint32_t(q % 1000);
  text[length++] = '.';
  text[length++] = char('0' + fraction / 100);
  text[length++] = char('0' + fraction / 10 % 10);
  text[length++] = char('0' + fraction % 10);
  text[length] = '\0';
  return length;
}

}  // namespace

int CSaveFloatNode::Write(CParser& parser, int) const {
  char text[64];  // the largest float has 39 digits before the point
  const size_t length = PrintThreeDecimals(value_, text);
  return WriteTokenText(parser, TOKEN_FLOAT, text, length);
}

bool CSaveBoolNode::AssignFrom(CSaveNode& other) {
  value_ = other.GetBool();
  return true;
}

int CSaveBoolNode::Write(CParser& parser, int) const {
  return WriteTokenText(parser, TOKEN_FLAG, value_ ? "yes" : "no");
}

bool CSaveStringNode::AssignFrom(CSaveNode& other) {
  // The other node may be this one.
  std::string text = other.GetString();
  text_ = std::move(text);
  return true;
}

int CSaveStringNode::Write(CParser& parser, int) const { return WriteQuoted(parser, text_); }

CSaveKeywordNode::CSaveKeywordNode(uint32_t tokenId)
    : CSaveValueNode(SaveNodeKind::Keyword), tokenId_(tokenId), text_("identifier") {}

CSaveKeywordNode::CSaveKeywordNode(const char* name)
    : CSaveValueNode(SaveNodeKind::Keyword), tokenId_(0), text_(name) {}

int CSaveKeywordNode::Write(CParser& parser, int) const {
  if (tokenId_ == 0) return WriteName(parser, text_);
  const std::string_view text = FixedText(tokenId_);
  if (WriteTokenText(parser, TOKEN_TEXT, text.data() ? text.data() : "", text.size()) != 0) return -2;
  return WriteFixed(parser, TOKEN_BLANK);
}

CSaveKeywordNode* CSaveKeywordNode::Clone() const {
  return tokenId_ != 0 ? new CSaveKeywordNode(tokenId_) : new CSaveKeywordNode(text_.c_str());
}

CSaveIdNode::CSaveIdNode(const CObjectId& id) : CSaveKeywordNode(KW_ID), id_(id) {}

bool CSaveIdNode::AssignFrom(CSaveNode& other) {
  id_ = other.GetObjectId();
  return true;
}

int CSaveIdNode::Write(CParser& parser, int) const {
  if (id_.kind == ObjectKind::Country || id_.kind == ObjectKind::Title) {
    const char* tag = g_idToTag ? g_idToTag(id_.id) : nullptr;
    return WriteName(parser, tag ? std::string_view(tag, strnlen(tag, CToken::kTextSize)) : "NONE");
  }
  // Always on one line, whatever the depth.
  if (WriteFixed(parser, TOKEN_OPEN_BRACE) != 0 || WriteFixed(parser, KW_TYPE) != 0 ||
      WriteFixed(parser, TOKEN_EQUALS) != 0 || WriteInt(parser, id_.kind) != 0 || WriteFixed(parser, KW_ID) != 0 ||
      WriteFixed(parser, TOKEN_EQUALS) != 0 || WriteInt(parser, int32_t(id_.id)) != 0)
    return -2;
  return WriteFixed(parser, TOKEN_CLOSE_BRACE);
}

CSavePairNode::CSavePairNode(uint32_t keyTokenId, CSaveNode* value)
    : CSavePairNode(SaveNodeKind::Pair, new CSaveKeywordNode(keyTokenId), value) {}

CSavePairNode::CSavePairNode(CSaveKeywordNode* key, CSaveNode* value) : CSavePairNode(SaveNodeKind::Pair, key, value) {}

CSavePairNode::CSavePairNode(int32_t kind, CSaveKeywordNode* key, CSaveNode* value)
    : CSaveNode(kind), key_(key), value_(value) {
  key_->AddRef();
  value_->AddRef();
}

CSavePairNode::~CSavePairNode() {
  key_->Release();
  value_->Release();
}

void CSavePairNode::SetValue(CSaveNode* value) {
  value->AddRef();  // first, in case it is the value already held
  value_->Release();
  value_ = value;
}

int CSavePairNode::Write(CParser& parser, int depth) const {
  const CSavePairHolder holder(key_, value_);
  return holder.Write(parser, depth);
}

CSavePairNode* CSavePairNode::Clone() const {
  return new CSavePairNode(SaveNodeKind::ClonedPair, key_->Clone(), value_->Clone());
}

CSavePairHolder::CSavePairHolder(CSaveKeywordNode* key, CSaveNode* value)
    : CSaveNode(SaveNodeKind::PairHolder), key_(key), value_(value) {
  key_->AddRef();
  value_->AddRef();
}

CSavePairHolder::~CSavePairHolder() {
  key_->Release();
  value_->Release();
}

// The pair passes its own depth on to its value.
int CSavePairHolder::Write(CParser& parser, int depth) const {
  if (const int result = key_->Write(parser, depth); result != 0) return result;
  if (const int result = WriteFixed(parser, TOKEN_EQUALS); result != 0) return result;
  return value_->Write(parser, depth);
}

CSaveBlockNode::~CSaveBlockNode() {
  for (auto it = children_.Begin(); !it.IsEnd();) it.PostIncrement().GetElement()->Release();
}

int CSaveBlockNode::Write(CParser& parser, int depth) const {
  int result = WriteFixed(parser, TOKEN_OPEN_BRACE);
  // Lists of bare values stay on one line, and so do short and deep blocks.
  const CListNode<CSaveNode*>* first = children_.GetHeadNode();
  const bool severalLines =
      depth < kMaxLayoutDepth && children_.Count() > kMaxOneLineChildren && !first->element->IsValue();
  if (severalLines && result == 0) result = WriteNewLine(parser, depth + 1);
  for (const CListNode<CSaveNode*>* node = first; node; node = node->next) {
    if (result != 0) return result;
    // A large tree lies scattered over the heap: fetch the next child while this one prints.
    if (node->next) {
      __builtin_prefetch(node->next->next);
      __builtin_prefetch(node->next->element);
    }
    result = node->element->Write(parser, depth + 1);
    if (severalLines && result == 0) result = WriteNewLine(parser, depth + 1);
  }
  if (result != 0) return result;
  // The closing brace stands at the children's indentation.
  return WriteFixed(parser, TOKEN_CLOSE_BRACE);
}

CSaveBlockNode* CSaveBlockNode::Clone() const {
  CSaveBlockNode* clone = new CSaveBlockNode();
  for (const CListNode<CSaveNode*>* node = children_.GetHeadNode(); node; node = node->next)
    clone->AddChild(node->element);
  return clone;
}

void CSaveBlockNode::AddChild(CSaveNode* node) {
  node->AddRef();
  children_.AddTail(node);
}

void CSaveBlockNode::RemoveChild(CSaveNode* node) {
  const auto position = children_.FindNode(node);
  if (position.IsEnd()) return;
  children_.RemoveNode(position);
  node->Release();
}
