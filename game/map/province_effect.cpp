/*
 * Keeps one definition for each effect type, filled from a text file, and turns sets of effects
 * into save blocks and modifiers. A row's place in the table is its type, so keyword, text name,
 * definition and set member all meet at the same index. The definitions have to be loaded before a
 * set can add anything: until then, and again after unloading, a lookup answers null and held
 * effects are passed over. The shell reaches loading and unloading through slots filled at
 * start-up.
 */
#include "map/province_effect.h"

#include <memory>

#include "app/shell_hooks.h"
#include "core/block_statements.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/token.h"
#include "map/map_hooks.h"
#include "map/province_sets.h"

namespace {

struct EffectRow {
  uint32_t keyword;
  const char* name;  // PE_ and PEX_ go before it
};

// In type order.
constexpr EffectRow Rows[EffectTypeCount] = {
    {KW_LOOTED, "LOOTED"},
    {KW_HERETIC, "HERETIC"},
    {KW_BUBONIC_PLAGUE_IMMUNITY, "BUBONIC_PLAGUE_IMMUNITY"},
    {KW_BUBONIC_PLAGUE, "BUBONIC_PLAGUE"},
    {KW_PNEUMONIC_PLAGUE_IMMUNITY, "PNEUMONIC_PLAGUE_IMMUNITY"},
    {KW_PNEUMONIC_PLAGUE, "PNEUMONIC_PLAGUE"},
    {KW_MALARIA, "MALARIA"},
    {KW_DYSENTERY, "DYSENTERY"},
    {KW_SMALL_POX, "SMALL_POX"},
    {KW_TYPHOID_FEVER, "TYPHOID"},
    {KW_STRUGGLING, "STRUGGLING"},
    {KW_POOR, "POOR"},
    {KW_PROSPEROUS, "PROSPEROUS"},
    {KW_RICH, "RICH"},
    {KW_REVOLT, "REVOLT"},
};

std::unique_ptr<CProvinceEffect[]> Definitions;

// A type out of range falls back to row 0, so type 99 with PE_ asks for PE_LOOTED instead of
// reading past the table.
const char* TextOf(const char* prefix, int32_t type) {
  const std::string key = std::string(prefix) + Rows[type >= 0 && type < EffectTypeCount ? type : 0].name;
  return TextDatabase().GetText(key.c_str());
}

}  // namespace

int CProvinceEffect::Read(CParser& parser) {
  return ReadStatements(parser, [&] {
    // Only -1 from the modifier's reader makes this statement fail; its other answers count as
    // read.
    if (parser.lhs.id == KW_EFFECTS && parser.rhs.id == TOKEN_OPEN_BRACE) return effects_.Read(parser) != -1;
    parser.ReportError("unknown lhs in ProvinceEffect file");
    return parser.SkipValueBlock();
  });
}

const char* CProvinceEffect::GetName() const { return TextOf("PE_", type_); }
const char* CProvinceEffect::GetExplanation() const { return TextOf("PEX_", type_); }

void LoadProvinceEffects() {
  Definitions = std::make_unique<CProvinceEffect[]>(EffectTypeCount);
  // Done before the file is opened, so that even a definition the file never mentions builds its
  // text keys from its own type and not from the initial 0.
  for (int32_t type = 0; type < EffectTypeCount; ++type) Definitions[type].SetType(type);
  CParser parser("db\\ProvinceEffects.txt", "r");
  while (parser.ReadTopLevelStatement()) {
    const int32_t type = ProvinceEffectFromToken(parser.lhs.id);
    if (type == EffectTypeCount) {
      parser.ReportError("unknown lhs in ProvinceEffect file");
      return;
    }
    // A known keyword without a brace is passed over. Input that ends inside a block stops the
    // load, and the definitions read so far stay in use.
    if (parser.rhs.id == TOKEN_OPEN_BRACE && Definitions[type].Read(parser) == -1) return;
  }
}

void UnloadProvinceEffects() { Definitions.reset(); }

const CProvinceEffect* GetProvinceEffect(int32_t type) {
  return Definitions && type >= 0 && type < EffectTypeCount ? &Definitions[type] : nullptr;
}

int32_t ProvinceEffectFromToken(uint32_t tokenId) {
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (Rows[type].keyword == tokenId) return type;
  return EffectTypeCount;
}

uint32_t ProvinceEffectToToken(int32_t type) { return type >= 0 && type < EffectTypeCount ? Rows[type].keyword : 0; }

CSaveBlockNode* CEffectSet::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (Has(type)) block->AddChild(new CSavePairNode(Rows[type].keyword, new CSaveBoolNode(true)));
  return block;
}

// Changes only the effects named in the block. The set is not emptied first, and Write leaves out
// effects that are not held, so the set should be empty beforehand if it is to match the block.
int CEffectSet::Read(CParser& parser) {
  return ReadStatements(parser, [&] {
    const int32_t type = ProvinceEffectFromToken(parser.lhs.id);
    if (type == EffectTypeCount) {
      parser.ReportError("Unknown ");
      return parser.SkipValueBlock();
    }
    // Any value but yes removes the effect, even a number or a misspelt word.
    if (parser.rhs.id == KW_YES)
      Add(type);
    else
      Remove(type);
    return parser.SkipValueBlock();
  });
}

CModifier CEffectSet::GetCombinedModifier() const {
  CModifier combined = GetDefaultModifier();
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (Has(type))
      if (const CProvinceEffect* effect = GetProvinceEffect(type)) combined.Combine(effect->GetModifier());
  return combined;
}

void FillProvinceEffectSlots() {
  ShellHooks().loadProvinceEffects = LoadProvinceEffects;
  ShellHooks().unloadProvinceEffects = UnloadProvinceEffects;
  // Type 1 is the heretic row of the table; if that row moves, this number has to move with it.
  MapHooks().heresyEffect = [] { return int32_t(1); };
}
