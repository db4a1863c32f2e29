/*
 * Lets the user walk through folders and settle on a file name. Refresh rebuilds the list and the
 * folders_ and files_ vectors together, because each row's value carries its kind in the high 16
 * bits and, for folders and files, an index into the matching vector in the low 16. Choosing a
 * folder row changes folder_ and refreshes; choosing a file row copies its name to the name field.
 * The OK button, the Enter key and a double click on a file end in Finish, which sets done and
 * accepted once folder and name join to a usable path, while cancel sets done alone.
 */
#include "gfx/file_dialog.h"

#include <filesystem>

#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "net/front_end.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"

namespace {

constexpr const char* ButtonPicture = "gfx\\interface\\btn_saveload.bmp";
constexpr const char* DialogFont = "gfx\\fonts\\Lafayette30.bmp";
constexpr int32_t NameWidth = 250;
constexpr int32_t NameCharacters = 128;
constexpr int32_t ListWidth = 252;
constexpr int32_t ListRows = 13;

std::unique_ptr<CControl> MakeButton(const char* textKey) {
  auto button = std::make_unique<CControl>(ButtonPicture, 0, char(CControl::NoHotkey));
  // OK and CANCEL use one bitmap with different words on it, so the picture is made private before
  // the label is printed.
  button->MakeImagePrivate();
  if (CFont* font = CFontRegistry::GetFont(DialogFont)) PrintButtonLabel(textKey, *button, *font);
  return button;
}

// A row's name: cut at its last '.' and at 255 characters. A saved game may be named "a.b": only the
// extension goes, as the game lists cut it and as choosing the row keeps it.
std::string ShownName(const std::string& name) {
  // Without a '.', rfind gives npos, the largest size_t, and min falls back on MaxLine. In
  // "a.b.sav" the last '.' is at 3, which leaves "a.b".
  return name.substr(0, std::min(name.rfind('.'), CScrollList::MaxLine));
}

CItemLine* SelectedRow(const CScrollList& list) { return dynamic_cast<CItemLine*>(list.selected); }

}  // namespace

std::string JoinDialogPath(std::string_view folder, std::string_view name, size_t limit) {
  // The 1 counts the separator: a folder of 10 characters and a name of 5 need a limit of at least
  // 16. Callers read the empty result as a refusal.
  if (!IsPlainFileName(name) || folder.size() + 1 + name.size() > limit) return {};
  std::string path(folder);
  path += '\\';
  path += name;
  return path;
}

CFileDialog::CFileDialog(const char* title, CGraphicElement* anchor, const char* defaultName, const char* folder,
                         const char* extension)
    : anchor_(anchor), title_(title ? title : ""), extension_(extension ? extension : "") {
  if (folder && *folder) {
    folder_ = std::string(folder).substr(0, MaxFolder);
  } else {
    std::error_code error;
    // The overload with an error code doesn't throw; on failure it gives an empty path, and
    // folder_ is then empty.
    folder_ = std::filesystem::current_path(error).string().substr(0, MaxFolder);
  }
  cancel_ = MakeButton("CANCEL");
  ok_ = MakeButton("OK");
  nameField_ = std::make_unique<CTextEntry>(0, 0, NameWidth, NameCharacters, CFontRegistry::GetFont(DialogFont),
                                            anchor_ ? anchor_->GetTarget() : GetFrameImage(),
                                            defaultName ? defaultName : "");
  nameField_->SetColourCode("%777");
  nameField_->noPunctuation = 1;
  // The field takes the keys at once with the cursor after the offered name, so Enter accepts it.
  nameField_->active = 1;
  nameField_->HandleKey(KEY_END);
  const CPoint p = AnchorPosition();
  // Centres the buttons on 240 and 114 from the anchor: a width of 100 puts OK at 190. They are
  // placed only here, so the anchor must be in position before the dialog is built.
  ok_->SetPosition(p.x + 240 - ok_->GetWidth() / 2, p.y + 356);
  cancel_->SetPosition(p.x + 114 - cancel_->GetWidth() / 2, p.y + 356);
  nameField_->SetPosition(p.x + 52, p.y + 333);
  Refresh();
}

CFileDialog::~CFileDialog() = default;

CPoint CFileDialog::AnchorPosition() const { return anchor_ ? anchor_->GetScreenPosition() : CPoint{0, 0}; }

void CFileDialog::MakeList() {
  CFont* font = CFontRegistry::GetFont(DialogFont);
  // A new list replaces the old one on each refresh, and any pointer to an old row dies with it.
  // Without a font, 16 pixels a row are assumed.
  list_ = std::make_unique<CScrollList>(ListWidth, ListRows * (font ? font->GetHeight() : 16), false, 0);
  const CPoint p = AnchorPosition();
  list_->SetPosition(p.x + 52, p.y + 64);
  if (font) list_->font = font;
}

void CFileDialog::Refresh() {
  MakeList();
  folders_.clear();
  files_.clear();
  // GoUp only tests here, so the parent row appears just where there is a folder to go up to.
  if (GoUp(true)) list_->AddItem("%070[ . . ]", ParentRow, true, CObjectId());
  ListFolder(true);
  ListFolder(false);
  list_->ScrollToTop();
}

void CFileDialog::ListFolder(bool wantFolders) {
  std::vector<std::string>& names = wantFolders ? folders_ : files_;
  names = ListGameFolder(folder_, extension_, wantFolders);
  uint32_t number = 0;
  for (const std::string& name : names) {
    if (wantFolders && name.starts_with('.')) {
      // Skipped names still count, so the number remains the index into names: with ".a" and "b",
      // the row of "b" carries 1. The mask below keeps the number out of the kind bits.
      ++number;
      continue;
    }
    const std::string text = wantFolders ? "%373[" + ShownName(name) + "]" : "%766" + ShownName(name);
    list_->AddItem(text.c_str(), (wantFolders ? FolderRow : FileRow) + (number++ & 0xFFFF), true, CObjectId());
  }
}

bool CFileDialog::GoUp(bool checkOnly) {
  // "C:\\a" goes up to "C:", where no backslash is left and the climb ends. A backslash at
  // position 0 has no parent before it.
  const size_t last = folder_.rfind('\\');
  if (last == std::string::npos || last == 0) return false;
  if (!checkOnly) folder_.resize(last);
  return true;
}

bool CFileDialog::Enter(const std::string& name) {
  // Joined into a separate string first, so a refused or overlong name leaves folder_ as it was.
  std::string folder = JoinDialogPath(folder_, name, MaxFolder);
  if (folder.empty()) return false;
  folder_ = std::move(folder);
  return true;
}

std::string CFileDialog::GetChosenPath() const {
  return JoinDialogPath(folder_, nameField_->GetText() ? nameField_->GetText() : "", MaxPath);
}

void CFileDialog::Finish() {
  // A name that would leave the folder, or a path too long to keep, finishes nothing.
  if (GetChosenPath().empty()) return;
  done = 1;
  accepted = 1;
}

// With finish false a file row only fills the name field; with finish true it also confirms.
// Parent and folder rows navigate in both cases.
void CFileDialog::ChooseSelected(bool finish) {
  const CItemLine* row = SelectedRow(*list_);
  if (!row) {
    if (finish) Finish();
    return;
  }
  // Both parts are read before Refresh can run, since it destroys the list that owns the row.
  const uint32_t kind = row->value & 0xFFFF0000u, number = row->value & 0xFFFFu;
  if (kind == ParentRow) {
    if (GoUp(false)) Refresh();
  } else if (kind == FolderRow) {
    if (number < folders_.size() && Enter(folders_[number])) Refresh();
  } else if (kind == FileRow && number < files_.size()) {
    const std::string& file = files_[number];
    nameField_->SetText(file.substr(0, file.rfind('.')).c_str());
    if (finish) Finish();
  }
}

int CFileDialog::HandleEvent(CQZEvent& event) {
  int answer = cancel_->HandleEvent(event);
  if (answer != 0) {
    if (event.GetType() == _CQZEVT_MOUSELBUP_) {
      done = 1;
      accepted = 0;
    }
    return answer;
  }
  answer = ok_->HandleEvent(event);
  if (ok_->clicked) {
    // With a folder or parent row selected, OK opens that row; otherwise it confirms the text in
    // the name field.
    const CItemLine* row = SelectedRow(*list_);
    if (row && (row->value & 0xFFFF0000u) != FileRow)
      ChooseSelected(false);
    else
      Finish();
  }
  if (answer != 0) return answer;
  answer = list_->HandleEvent(event);
  // The list takes no double click itself: one on the selected row is the dialog's.
  int32_t px = 0, py = 0;
  if (answer == 0 && event.GetType() == _CQZEVT_MOUSELBDOUBLECLICK_ && list_->selected &&
      InputEventPoint(event, px, py) && list_->selected->HitTest(px, py)) {
    ChooseSelected(true);
    return 3;
  }
  // The field gets only what the buttons and the list left alone. Its entered flag is reset here,
  // so one Enter is acted on once.
  if (answer == 0) {
    answer = nameField_->HandleEvent(event);
    if (answer != 0 && nameField_->entered) {
      nameField_->entered = 0;
      Finish();
    }
    return answer;
  }
  // A single click on a folder row does nothing more than select it; opening it takes OK or a
  // double click.
  const CItemLine* row = SelectedRow(*list_);
  if (row && event.GetType() == _CQZEVT_MOUSELBUP_ && (row->value & 0xFFFF0000u) == FileRow) {
    ChooseSelected(false);
  } else if (row && event.GetType() == _CQZEVT_MOUSELBDOUBLECLICK_) {
    ChooseSelected(true);
  }
  return answer;
}

int32_t CFileDialog::Draw(int32_t layer) {
  const CPoint p = AnchorPosition();
  CDrawImage* frame = GetFrameImage();
  if (frame) {
    const CRect box{p.x + 42, p.y + 54, p.x + 302, p.y + 330};
    frame->HalveRect(box);
    frame->penColour = FormColour(0xFFFF, 0x7FFF);
    frame->DrawLine(box.left, box.top, box.right, box.top);
    frame->DrawLine(box.left, box.bottom, box.right, box.bottom);
    // The strip from 330 to 350 below the anchor's top frames the name field, which the
    // constructor puts at 333.
    frame->DrawLine(box.left, box.bottom + 20, box.right, box.bottom + 20);
    frame->DrawLine(box.left, box.top, box.left, box.bottom + 20);
    frame->DrawLine(box.right, box.top, box.right, box.bottom + 20);
    if (CFont* font = CFontRegistry::GetFont(DialogFont)) {
      const int32_t width = anchor_ ? anchor_->GetWidth() : 0;
      font->DrawTextCentredShadowed(title_.c_str(), p.x + width / 2, p.y + 28, frame, FormColour(0xFFFF, 0x7FFF));
    }
  }
  // The controls are drawn after HalveRect, which would otherwise darken them too.
  cancel_->Draw(layer);
  ok_->Draw(layer);
  list_->Draw(layer);
  nameField_->Draw(layer);
  return 0;
}
