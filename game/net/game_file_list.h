#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/text_widgets.h"

class CFont;
class CScrollList;

// One row of a list of scenarios or saved games: the file's name without extension, or the display name
// the file gives itself, in light beige, yellow under the pointer and white once chosen. A click up to 20
// pixels right of its text still chooses it.
class CGameFileItem : public CTextWidget {
public:
  static constexpr int32_t Width = 218;
  static constexpr int32_t ClickMargin = 20;

  CGameFileItem(CFont* font, const char* fileName, const char* folder, uint32_t value);

  // A left-button release inside the row chooses it. Always 0: the list decides what else happens.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override;
  // From the row's place to Width + ClickMargin right and the font's height down, edges included.
  bool HitTest(int32_t px, int32_t py) override;

  void SetDisplayName(const char* text) { displayName = text ? text : ""; }
  const char* GetShownName() const { return displayName ? displayName->c_str() : fileName.c_str(); }

  uint32_t value = 0;
  CFont* font = nullptr;  // shared
  uint8_t selected = 0;
  std::string fileName;
  std::optional<std::string> displayName;
  std::string folder;

protected:
  // The colour the row's name is drawn in now.
  uint16_t NameColour() const;
};

// The display name a game file gives itself in its first statement, `name = X`: the text of the key X,
// or X itself when it is no key. Nothing for any other first statement or a file that cannot be read;
// nothing else of the file is read.
std::optional<std::string> ReadGameFileName(const std::string& gamePath);

// Appends a row (value -1) for each file of the folder with that extension, whatever its case, in
// name order; folders and names that start with a point are passed over. With readNames a file whose
// first statement is `name = X` shows the text of the key X, or X itself when it is no key; nothing
// else of the file is read. False, and the list unchanged, when the folder is missing or holds no
// such file.
bool FillGameFileList(CScrollList& list, const char* folder, const char* extension, bool readNames);
