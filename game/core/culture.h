#pragma once

#include <cstdint>

class CParser;
class CSaveBlockNode;

// Cultures and religions: small indices into tables built into the game. A culture is written into
// script files as its name and read back by name; a religion as its keyword, read back by token id.

inline constexpr int32_t CultureCount = 50;

enum Religion : int32_t {
  RELIGION_CATHOLIC = 0,
  RELIGION_ORTHODOX = 1,
  RELIGION_MUSLIM = 2,
  RELIGION_JEWISH = 3,
  RELIGION_PAGAN = 4,
  RELIGION_UNKNOWN = 5,  // a word that names none of the five
};

// Catholic and Orthodox are the Christian faiths.
constexpr bool IsChristianReligion(uint32_t religion) {
  return religion == RELIGION_CATHOLIC || religion == RELIGION_ORTHODOX;
}

// Every culture operation takes any index: one outside 0..49 answers as the notes say.

// The keyword of scenario and saved-game texts; "none" outside the table.
const char* CultureName(int32_t culture);
// Compared without regard to case; 0 when no culture has that name.
int32_t CultureIndexByName(const char* name);
// The display text in the loaded language; that of culture 0 outside the table.
const char* CultureDisplayName(int32_t culture);
// The group the game rules compare (loyalty, marriage, the computer players); 0 outside the table.
int32_t CultureGroupOf(int32_t culture);
// The scenario export's group name; "none" outside the table. Not the game group.
const char* CultureGroupName(int32_t culture);
// The scenario export's culture; an index outside 1..49 comes back unchanged.
int32_t ExportCultureOf(int32_t culture);
// Pagan outside the table.
int32_t DefaultReligionOf(int32_t culture);
// Abghazian to mongol, which are born and drawn as easterners.
bool IsEasternCulture(int32_t culture);

// The keyword token of the religion; `none` for any other index.
uint32_t ReligionToKeyword(int32_t religion);
// `moslem` reads as muslim too; RELIGION_UNKNOWN for any other token.
int32_t ReligionFromKeyword(uint32_t tokenId);
// Compared without regard to case, "moslem" or "muslim" for muslim; RELIGION_UNKNOWN for any other
// text. The export's conversion tables call this ReligionIndexByName.
int32_t ReligionFromName(const char* name);
// Pagan's text for any index outside 0..3.
const char* ReligionDisplayName(int32_t religion);

// The country record keeps three of these in place of parts it no longer uses: each saves as an
// empty block and, when read, passes over whatever its block holds.
class CEmptyRecord {
public:
  // A new empty block (count 0).
  CSaveBlockNode* Write() const;
  // Skips the block after its "{", nested blocks included, up to its "}". Answers 0 there, -1 at the
  // end of input.
  int Read(CParser& parser);
};
