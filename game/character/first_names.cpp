/*
 * Loads first names from a table into lists by culture and sex, and draws one at random. Loading
 * comes first; until then a draw answers the infant name from the text database. Answered names
 * point into the lists, so loading again makes them invalid.
 */
#include "character/first_names.h"

#include <string>
#include <vector>

#include "core/culture.h"
#include "core/table_reader.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "platform/random.h"

namespace {

// The male lists come first, the female ones after them: culture 2 has its men at 2 and its women
// at CultureCount + 2.
constexpr uint32_t ListCount = 2 * CultureCount;
constexpr uint32_t Norse = 46;
constexpr uint32_t Norwegian = 2;
constexpr uint32_t Cuman = 31;
constexpr uint32_t Pecheneg = 32;
constexpr uint32_t Mongol = 36;

std::vector<std::string> g_names[ListCount];

const char* InfantName() { return TextDatabase().GetText("INFANT_NAME"); }

}  // namespace

void LoadFirstNames() {
  for (auto& list : g_names) list.clear();
  CTableReader reader("db\\character_names.csv");
  const uint32_t lines = reader.CountLines();
  char culture[256];
  char sex[256];
  char name[256];
  for (uint32_t line = 0; line < lines; ++line) {
    reader.ReadString(culture);
    reader.ReadString(sex);
    reader.ReadString(name);
    // Tested after all three cells are read, so that the reader stands at the next line when this
    // one is skipped.
    if (culture[0] == '#') continue;
    // The line's carriage return stays in its last cell; a file with bare line feeds has none to cut.
    std::string copy = name;
    if (!copy.empty() && copy.back() == '\r') copy.pop_back();
    // Whatever is not "male", in any case of letters, counts as female.
    const uint32_t female = CompareNoCase(sex, "male") == 0 ? 0 : 1;
    const int32_t index = CultureIndexByName(culture);
    if (index < 0 || index >= CultureCount) continue;
    g_names[uint32_t(index) + uint32_t(CultureCount) * female].push_back(std::move(copy));
  }
}

const char* RandomFirstName(uint32_t culture, uint32_t female) {
  if (culture >= uint32_t(CultureCount) || female > 1) return InfantName();
  if (culture == Norse) culture = Norwegian;
  const std::vector<std::string>* list = &g_names[culture + uint32_t(CultureCount) * female];
  if (list->empty()) {
    // Two cultures borrow the Mongol list for women without names of their own; their men get the
    // infant name.
    if (female != 1 || (culture != Cuman && culture != Pecheneg)) return InfantName();
    list = &g_names[Mongol + uint32_t(CultureCount)];
    if (list->empty()) return InfantName();
  }
  // Drawn only once a list with names is found, so the infant name uses up no random number.
  const size_t k = size_t(GameRandom().Next()) % list->size();
  return (*list)[k].c_str();
}

uint32_t FirstNameCount(uint32_t list) { return list < ListCount ? uint32_t(g_names[list].size()) : 0; }
