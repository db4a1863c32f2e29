/*
 * Keeps a table of fifteen law records filled from a text file, and turns law ids into keyword
 * tokens and back. LoadLaws gives each record an id and a group, then ReadLawFile lets the file
 * overwrite the groups. CLawSet holds its flags apart from the table and consults it, through
 * GroupOf, only when EnactLaw must find rival laws, so sets also work before loading and after
 * FreeLaws.
 */
#include "character/law.h"

#include <memory>
#include <string>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"

namespace {

// Indexed by law id, so the order must be that of the Law constants. Each entry is a text key, and
// with _DESC added the key of the description.
constexpr const char* Keys[LawCount] = {
    "SALIC_PRIMOGENITURE_LAW",
    "SEMISALIC_PRIMOGENITURE_LAW",
    "SALIC_CONSANGUINITY_LAW",
    "SEMISALIC_CONSANGUINITY_LAW",
    "SALIC_GAVELKIND_LAW",
    "SEMISALIC_GAVELKIND_LAW",
    "ELECTIVE_LAW",
    "ROYAL_PREORGATORY_LAW",
    "FEUDAL_CONTRACT_LAW",
    "TRADITIONAL_CUSTOM_LAW",
    "POPULAR_LAW",
    "REGAL_SUPREMACY",
    "MONASTIC_SUPREMACY",
    "ECCLESICAL_BALANCE",
    "CHURCH_SUPREMACY",
};

// Groups no file gives: a record the file leaves out stays alone in its group.
constexpr int32_t OwnGroupBase = -1000;

// Null before LoadLaws and after FreeLaws, which also ends the life of the records GetLaw handed
// out.
std::unique_ptr<CLaw[]> Table;

// The group of a law id 0..14: the table's, or without a table the one the game's file gives.
int32_t GroupOf(uint32_t lawId) {
  if (Table) return Table[lawId].group;
  return lawId <= Law::Elective ? 0 : lawId <= Law::Popular ? 1 : 2;
}

}  // namespace

uint32_t LawFromKeyword(uint32_t tokenId) {
  // Works only while the fifteen keyword ids are consecutive and in law order: the first token
  // plus 8 gives law 8.
  return tokenId >= KW_SALIC_PRIMOGENITURE_LAW && tokenId < KW_SALIC_PRIMOGENITURE_LAW + LawCount
             ? tokenId - KW_SALIC_PRIMOGENITURE_LAW
             : LawCount;
}

uint32_t LawToKeyword(uint32_t lawId) { return lawId < LawCount ? KW_SALIC_PRIMOGENITURE_LAW + lawId : KW_YES; }

void CLaw::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) != 1) return;
      continue;
    }
    if (parser.lhs.id == KW_GROUP) {
      group = StringToInt(parser.rhs.text);
      continue;
    }
    parser.ReportError("unknown lhs in law file");
    if (!parser.SkipValueBlock()) return;
  }
}

const char* CLaw::GetKey() const { return Keys[id < LawCount ? id : 0]; }

const char* CLaw::GetNameText() const { return TextDatabase().GetText(GetKey()); }

const char* CLaw::GetDescText() const {
  const std::string key = std::string(GetKey()) + "_DESC";
  return TextDatabase().GetText(key.c_str());
}

void LoadLaws() {
  Table = std::make_unique<CLaw[]>(LawCount);
  for (uint32_t id = 0; id < LawCount; ++id) {
    Table[id].id = id;
    // Law 6 starts in group -1006, which no other law starts with. With one shared default,
    // EnactLaw would treat laws the file leaves out as rivals.
    Table[id].group = OwnGroupBase - int32_t(id);
  }
  CParser parser("db\\laws.txt", "r");
  ReadLawFile(parser);
}

void FreeLaws() { Table.reset(); }

void ReadLawFile(CParser& parser) {
  if (!Table) return;
  while (parser.ReadTopLevelStatement()) {
    const uint32_t law = LawFromKeyword(parser.lhs.id);
    if (law == LawCount) {
      parser.ReportError("unknown lhs in law file");
      return;
    }
    CLaw& record = Table[law];
    record.id = law;
    if (parser.rhs.id == TOKEN_OPEN_BRACE) record.Read(parser);
  }
}

const CLaw* GetLaw(uint32_t lawId) { return Table && lawId < LawCount ? &Table[lawId] : nullptr; }

CSaveNode* CLawSet::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  // Laws not in force are not written, and Read leaves their flags alone, so reading into a set
  // that already holds flags keeps those as well.
  for (uint32_t id = 0; id < LawCount; ++id)
    if (flags_[id]) block->AddChild(new CSavePairNode(LawToKeyword(id), new CSaveBoolNode(true)));
  return block;
}

void CLawSet::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) != 1) return;
      continue;
    }
    const uint32_t law = LawFromKeyword(parser.lhs.id);
    if (law == LawCount) {
      parser.ReportError("Unknown ");
      if (!parser.SkipValueBlock()) return;
      continue;
    }
    flags_[law] = parser.rhs.id == KW_YES ? 1 : 0;
    if (!parser.SkipValueBlock()) return;
  }
}

void CLawSet::EnactLaw(uint32_t lawId) {
  if (lawId >= LawCount) return;
  const int32_t group = GroupOf(lawId);
  // The loop clears the flag of lawId too, so that flag must be set afterwards. Enacting 8 without
  // a table clears 7 to 10, then sets 8.
  for (uint32_t other = 0; other < LawCount; ++other)
    if (GroupOf(other) == group) flags_[other] = 0;
  flags_[lawId] = 1;
}

void CLawSet::SetLaw(uint32_t lawId) {
  if (lawId < LawCount) flags_[lawId] = 1;
}

void CLawSet::ClearLaw(uint32_t lawId) {
  if (lawId < LawCount) flags_[lawId] = 0;
}
