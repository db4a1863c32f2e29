#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/point.h"
#include "gfx/drawable.h"

class CControl;
class CGraphicElement;
class CQZEvent;
class CScrollList;
class CTextEntry;

// Folder + "\\" + name for a plain file name (no separator, no drive, not "." or "..") when the result keeps
// to `limit` characters; empty otherwise. The dialog's chosen path (limit 255) and a folder it enters
// (limit 1023) are joined so.
std::string JoinDialogPath(std::string_view folder, std::string_view name, size_t limit);

// Chooses a folder and a file name for saving a game or exporting a scenario, drawn over its owner's
// picture (the anchor). The owner offers it every input event and, once done is set, reads accepted and
// asks for the chosen path. Folders are game paths with backslashes under the installation folder; a
// typed name is a plain file name (no separator, no drive, not "." or "..") or nothing is chosen.
class CFileDialog : public CDrawable {
public:
  static constexpr size_t MaxFolder = 1023;
  static constexpr size_t MaxPath = 255;
  // The kind of a list row, in the upper 16 bits of its value.
  static constexpr uint32_t FolderRow = 0;
  static constexpr uint32_t FileRow = 0x10000;
  static constexpr uint32_t ParentRow = 0x20000;

  CFileDialog(const char* title, CGraphicElement* anchor, const char* defaultName, const char* folder,
              const char* extension);
  ~CFileDialog() override;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  // Folder + "\" + the typed name (the owner adds the extension); empty when the name is not a plain
  // file name or the path would pass MaxPath characters.
  std::string GetChosenPath() const;
  void Refresh();
  // False in a folder without a backslash after its first character; else true, and unless checkOnly
  // the folder is cut at its last backslash.
  bool GoUp(bool checkOnly);
  // Appends "\" + name to the folder; refused (false) past MaxFolder characters.
  bool Enter(const std::string& name);

  const std::string& GetFolder() const { return folder_; }
  CScrollList* GetList() const { return list_.get(); }
  CTextEntry* GetNameField() const { return nameField_.get(); }
  CControl* GetOkButton() const { return ok_.get(); }
  CControl* GetCancelButton() const { return cancel_.get(); }

  uint8_t done = 0;
  uint8_t accepted = 0;

private:
  void MakeList();
  void ListFolder(bool wantFolders);
  // Acts on the list's selected row; a file row fills the name field and, when finish, ends the dialog.
  void ChooseSelected(bool finish);
  void Finish();
  CPoint AnchorPosition() const;

  CGraphicElement* anchor_;  // not owned
  std::unique_ptr<CControl> cancel_;
  std::unique_ptr<CControl> ok_;
  std::unique_ptr<CTextEntry> nameField_;
  std::unique_ptr<CScrollList> list_;
  std::string folder_;
  std::string title_;
  std::string extension_;
  // The whole names behind the rows, by running number (a row shows its name cut at the last dot).
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
};
