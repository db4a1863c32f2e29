/*
 * Reads a country's AI settings from a parser, statement by statement, into the preference
 * objects. CAIPreferences::Read is the outer level and hands the admiral and invasion blocks to
 * their own readers, which share the parser and so its position. Each level runs until its own
 * closing brace or the end of input, so the outer level resumes right after a nested block. Values
 * go straight into the fields, so an unexpected key stops the reading with what came before it
 * already applied.
 */
#include "ai/ai_preferences.h"

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_helpers.h"
#include "core/token.h"

namespace {

constexpr int32_t FirstProvinceId = 1;
constexpr int32_t LastProvinceId = 1003;
constexpr const char* UnexpectedField = "ai-prefs : Unexpected field";

// After a statement that read no pair: true when the level is done (a "}" taken, or the end of input);
// otherwise one token is passed over and the level goes on.
bool LevelEnds(CParser& parser) {
  CLexer& lexer = parser.Lexer();
  const uint32_t next = lexer.PeekToken().id;
  if (next == TOKEN_END) return true;
  // Taking a token even when it is no brace keeps the callers' loops moving, as the same token
  // could otherwise stop them again and again. The end of input is only peeked at, so enclosing
  // levels meet it too.
  lexer.NextToken();
  return next == TOKEN_CLOSE_BRACE;
}

bool ValueOpensBlock(const CParser& parser) { return parser.rhs.id == TOKEN_OPEN_BRACE; }

// The pairs province = weight of a target block, after its "{". Provinces off the map and pairs
// already listed are left out.
void ReadTargets(CParser& parser, CList<CIntPair>& target) {
  // A second target block replaces the first instead of adding to it.
  target.RemoveAll();
  for (;;) {
    if (parser.ReadStatement() != STATEMENT_READ) {
      if (LevelEnds(parser)) return;
      continue;
    }
    const CIntPair pair{StringToInt(parser.lhs.text), StringToInt(parser.rhs.text)};
    if (pair.a < FirstProvinceId || pair.a > LastProvinceId || target.Contains(pair)) continue;
    target.AddTail(pair);
  }
}

// Answers where to store the weight, or null for a keyword that is no weight, which lets the
// caller try its other keys.
float* InvasionWeight(CAIInvasionPrefs& prefs, uint32_t keyword) {
  switch (keyword) {
    case KW_BASE:
      return &prefs.base;
    case KW_RANDOM:
      return &prefs.random;
    case KW_COASTAL:
      return &prefs.coastal;
    case KW_BEACH:
      return &prefs.beach;
    case KW_DISTANCE:
      return &prefs.distance;
    case KW_POCKET:
      return &prefs.pocket;
    case KW_ISLAND:
      return &prefs.island;
    case KW_ENEMY:
      return &prefs.enemy;
    case KW_ADJACENTENEMY:
      return &prefs.adjacentEnemy;
    default:
      return nullptr;
  }
}

}  // namespace

int CAIInvasionPrefs::Read(CParser& parser) {
  for (;;) {
    if (parser.ReadStatement() != STATEMENT_READ) {
      if (LevelEnds(parser)) return 0;
      continue;
    }
    if (float* weight = InvasionWeight(*this, parser.lhs.id)) {
      *weight = float(StringToDouble(parser.rhs.text));
    } else if (parser.lhs.id == KW_TARGET) {
      if (ValueOpensBlock(parser)) ReadTargets(parser, target);
    } else {
      parser.ReportError(UnexpectedField);
      return -2;
    }
  }
}

int CAIAdmiralPrefs::Read(CParser& parser) {
  for (;;) {
    if (parser.ReadStatement() != STATEMENT_READ) {
      if (LevelEnds(parser)) return 0;
      continue;
    }
    if (parser.lhs.id != KW_TARGET) {
      parser.ReportError(UnexpectedField);
      return -2;
    }
    if (ValueOpensBlock(parser)) ReadTargets(parser, target);
  }
}

int CAIPreferences::Read(CParser& parser) {
  for (;;) {
    if (parser.ReadStatement() != STATEMENT_READ) {
      if (LevelEnds(parser)) return 0;
      continue;
    }
    switch (parser.lhs.id) {
      case KW_WAR:
        war = StringToInt(parser.rhs.text);
        break;
      case KW_FEROCITY:
        // Any value other than yes counts as no.
        ferocity = parser.rhs.id == KW_YES ? 1 : 0;
        break;
      case KW_COMBAT:
      case KW_INFLUENCE: {
        CList<uint32_t>& list = parser.lhs.id == KW_COMBAT ? combat : influence;
        // Emptied before the value is looked at, so a value that opens no block leaves the list
        // empty. A target key without a block, in contrast, keeps its list.
        list.RemoveAll();
        if (ValueOpensBlock(parser)) parser.ReadTagList(list);
        break;
      }
      case KW_ADMIRAL:
        // A failed nested read stops somewhere inside its block, so this level cannot go on from
        // there and fails too.
        if (ValueOpensBlock(parser) && admiral.Read(parser) != 0) return -2;
        break;
      case KW_INVASION:
        if (ValueOpensBlock(parser) && invasion.Read(parser) != 0) return -2;
        break;
      case KW_MILITARY:
      case KW_CONSTRUCTION:
      case KW_GARRISON:
      case KW_FRONT:
        // Nothing of these is read; the block goes whole, so the entries after it still count.
        if (ValueOpensBlock(parser)) parser.SkipBlock();
        break;
      default:
        parser.ReportError(UnexpectedField);
        return -2;
    }
  }
}
