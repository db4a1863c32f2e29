/*
 * Lists the files of a game folder as rows that draw themselves and take clicks. Filling first
 * collects the names that match, then sorts them without regard to case, and creates rows last, so
 * a failure leaves the list as it was. Where names are wanted, the first statement of the file is
 * parsed for one, and a row without such a name shows its file name.
 */
#include "net/game_file_list.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "platform/paths.h"

namespace {

// Folds A to Z alone and asks no locale, so matching and order are the same on each machine.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameFolded(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

// Compared as unsigned bytes: where char is signed, bytes from 0x80 up would otherwise sort before
// the letters.
bool FoldedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return uint8_t(Fold(x)) < uint8_t(Fold(y)); });
}

}  // namespace

// Nothing of the file reaches the scenario reader: the front end must not change the world or the
// scenario information.
std::optional<std::string> ReadGameFileName(const std::string& gamePath) {
  CParser parser(gamePath.c_str(), "r", CLexer::Missing::Quiet);
  if (parser.ReadStatement() != STATEMENT_READ || parser.lhs.id != KW_NAME) return std::nullopt;
  const uint32_t value = parser.rhs.id;
  // A brace or the end of the file after the sign is no name.
  if (value == TOKEN_OPEN_BRACE || value == TOKEN_CLOSE_BRACE || value == TOKEN_END) return std::nullopt;
  const char* text = TextDatabase().GetText(parser.rhs.text);
  // Copied into a string because the parser, which holds the token's text, ends with this
  // function.
  return std::string(text == CTextDatabase::UnknownText ? parser.rhs.text : text);
}

CGameFileItem::CGameFileItem(CFont* font, const char* fileName, const char* folder, uint32_t value)
    : value(value), font(font), fileName(fileName ? fileName : ""), folder(folder ? folder : "") {}

// A release elsewhere does not clear selected; the owner of the rows has to do that. The point is
// valid only once InputEventPoint has answered true, so the order of the tests matters.
int CGameFileItem::HandleEvent(CQZEvent& event) {
  int32_t px = 0, py = 0;
  if (event.GetType() == _CQZEVT_MOUSELBUP_ && InputEventPoint(event, px, py) && HitTest(px, py)) selected = 1;
  return 0;
}

int32_t CGameFileItem::GetHeight() { return font ? font->GetHeight() : 0; }

bool CGameFileItem::HitTest(int32_t px, int32_t py) {
  // With x at 100 the row takes clicks from 100 to 338, which is 218 plus 20.
  return px >= x && px <= x + GetWidth() + ClickMargin && py >= y && py <= y + GetHeight();
}

// Chosen wins over the pointer, so a chosen row stays white while hovered.
uint16_t CGameFileItem::NameColour() const {
  if (selected) return FormColour(0xFFFF, 0x7FFF);
  if (flag) return FormColour(0xFFE0, 0x7FE0);
  return FormColour(0xF6F6, 0x7B76);
}

int32_t CGameFileItem::Draw(int32_t) {
  if (font) font->DrawTextShadowed(GetShownName(), x, y, target, NameColour());
  return 0;
}

bool FillGameFileList(CScrollList& list, const char* folder, const char* extension, bool readNames) {
  const std::string folderPath = folder && *folder ? folder : "";
  const std::string wanted = extension ? extension : "";
  std::error_code error;
  // With the error code a missing folder is reported through error instead of being thrown.
  std::filesystem::directory_iterator entries(MapGamePath(folderPath.empty() ? "." : folderPath), error);
  if (error) return false;
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    if (entry.is_directory(error)) continue;
    const std::string name = entry.path().filename().string();
    // The last point counts, and wanted must come without one: "a.b.sav" is compared by "sav".
    const size_t dot = name.rfind('.');
    // A name the file layer would read as a path is no game file of this folder.
    if (dot == std::string::npos || !SameFolded(name.substr(dot + 1), wanted) || !IsPlainFileName(name) ||
        name.find('\\') != std::string::npos)
      continue;
    names.push_back(name);
  }
  if (names.empty()) return false;
  // The file system's order differs between machines; the rows do not.
  std::sort(names.begin(), names.end(), FoldedLess);
  for (const std::string& name : names) {
    // Cut before the extension only: a saved game may be named "a.b".
    const std::string shortName = name.substr(0, name.rfind('.'));
    if (shortName.empty()) continue;
    auto* row = new CGameFileItem(list.font, shortName.c_str(), folderPath.c_str(), uint32_t(-1));
    if (readNames)
      if (std::optional<std::string> shown = ReadGameFileName(folderPath.empty() ? name : folderPath + "\\" + name))
        row->SetDisplayName(shown->c_str());
    row->target = list.GetTarget();
    list.AddTail(row);
  }
  // Scrolls only if no row is visible yet, so rows added to a list in use do not move it.
  if (!list.GetFirstVisible()) list.ScrollToTop();
  return true;
}
