#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "core/point.h"
#include "gfx/list_box.h"
#include "gfx/rect.h"
#include "gfx/text_button.h"
#include "gfx/window.h"

class CCharacter;
class CCoatOfArmsWidget;
class CGraphicElement;

// The large window that describes one character: name, age, culture and faith, titles or court post,
// wealth, prestige and piety, traits, attributes, loyalty, and his relations as rows of portraits.
// Clicking a portrait shows that character on the same sheet; BACK walks back through those shown; the
// coat of arms leaves for his country. There is one sheet at most, made on first use; it stands at
// (260, 60) whatever a drag did. Relation rows are rebuilt when the character shown changes, the texts
// are read anew every frame.
class CCharacterSheet : public CWindow {
public:
  static constexpr int32_t Width = 752;
  static constexpr int32_t Height = 716;
  static constexpr CPoint Place{260, 60};
  static constexpr int32_t OpenSound = 29;

  // The relation boxes.
  enum Box {
    PortraitBox,
    LiegeBox,
    SpousesBox,
    MotherBox,
    FatherBox,
    VassalsBox,
    SiblingsBox,
    ChildrenBox,
    HeirsBox,
    CourtBox,
    ClaimsBox,
    AlliesBox,
    FriendsBox,
    RivalsBox,
    BoxCount
  };
  // The attribute lines, top to bottom.
  enum AttributeLine { MartialLine, DiplomacyLine, IntrigueLine, StewardshipLine, AttributeLineCount };

  CCharacterSheet();
  ~CCharacterSheet() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // At a screen point; null when there is no text.
  const char* RolloverText(const CPoint& point) override;
  const char* SecondRolloverText(const CPoint& point) override;

  // Callers then Open the sheet. A placeholder is ignored; the character already shown is rebuilt only;
  // anyone else joins the history.
  void ShowCharacter(CCharacter& character);
  // Into the screen root's windows when not there; the portrait sound every time.
  void Open();
  // Out of the screen root's windows, not deleted.
  void Close();
  // Null without a game or when the last one shown is gone. An empty history first shows the player's
  // ruler.
  CCharacter* GetShownCharacter();
  // The one before, when there is one; then a rebuild.
  void GoBack();
  // The relation rows, the traits and the coat of arms for the character shown.
  void Rebuild();
  void ClearHistory() { history_.clear(); }

  const std::vector<CObjectId>& GetHistory() const { return history_; }
  CListBox* GetBox(Box box) const { return boxes_[box].get(); }
  CListBox* GetTraitsBox() const { return traits_.get(); }
  CCoatOfArmsWidget* GetArms() const { return arms_.get(); }
  CTextButton& GetBackButton() { return back_; }
  CTextButton& GetCloseButton() { return close_; }

  // The texts of the name line, an attribute line ("%d", or for a ruler "%d (%d)" with his government's
  // value) and the titles (his titles, or his post at his court while he lives).
  static std::string NameLine(CCharacter& character);
  static std::string AttributeText(const CCharacter& character, AttributeLine line);
  static std::string TitlesText(CCharacter& character);

  // While the sheet is in the screen root's windows.
  static bool IsShown();

private:
  void ClickArms();
  // The box under a window point, in the tooltips' order; null when none.
  CListBox* BoxAt(int32_t x, int32_t y) const;
  void DrawTexts(CCharacter& character);
  void DrawTitles(CCharacter& character);
  // Now, or once the event being handled has left the boxes.
  void RequestRebuild();
  std::unique_ptr<CListBox> MakeBox(Box box, CListItems items);
  std::unique_ptr<CListBox> MakeBox(Box box, const CObjectId& character);

  std::vector<CObjectId> history_;
  std::unique_ptr<CGraphicElement> loyaltyBox_;
  std::unique_ptr<CGraphicElement> attributeBoxes_[AttributeLineCount];
  std::unique_ptr<CListBox> boxes_[BoxCount];
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  std::unique_ptr<CListBox> traits_;
  CTextButton back_;
  CTextButton close_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> moneyIcon_;
  std::unique_ptr<CGraphicElement> prestigeIcon_;
  std::unique_ptr<CGraphicElement> pietyIcon_;
  std::string rollover_;
  // A click on a portrait of this sheet rebuilds the boxes once the event has left them.
  uint8_t handling_ = 0;
  uint8_t rebuildPending_ = 0;
  uint8_t rebuilding_ = 0;
};

// Made on the first call.
CCharacterSheet* GetCharacterSheet();
// Null until the first GetCharacterSheet.
CCharacterSheet* FindCharacterSheet();
// Empties the history of the sheet when there is one: at the start and end of every game.
void ResetCharacterSheet();
// Takes the sheet off the screen and deletes it, when there is one: at the program's end.
void DeleteCharacterSheet();
// Fills the game's slot that resets the sheet and the shell's that deletes it; the program calls it
// before start-up.
void FillCharacterSheetSlots();
