#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"

class CCharacter;
class CCharacterAction;
class CCoatOfArmsWidget;
class CTitle;

// One row of the actions window's list: the action's name, greyed while the action is not available
// (the mark holds the last answer of IsAvailable, which the window asks at every event).
class CActionRow : public CTextWidget {
public:
  static constexpr int32_t Width = 216;
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";

  explicit CActionRow(CCharacterAction& action);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  // The line height of the font.
  int32_t GetHeight() override;
  const char* GetName() const override;
  // The action's explanation of itself, or of why it cannot be taken.
  std::string RolloverText(int32_t x, int32_t y);

  // The colour the name is drawn in now: normal, selected, under the pointer, unavailable, the later
  // winning.
  uint16_t GetTextColour();
  bool IsEnabled() { return GetMark() != 0; }

  CCharacterAction& GetAction() const { return *action_; }

  uint8_t selectedFlag = 0;

private:
  CCharacterAction* action_;  // not owned
};

// The actions window's list of rows. A click on an available row selects it and keeps it selected after
// the button is released; the action of the row it leaves hears OnDeselect, the new one OnSelect (also
// when the same row is clicked again). A click on an unavailable row changes nothing.
class CActionList : public CScrollList {
public:
  CActionList(int32_t width, int32_t visibleHeight);

  void SetSelected(CTextWidget* row) override;
  // Back to no selection without telling the action.
  void ClearSelection();

  CActionRow* GetSelectedRow() const;
  // Null while no row is selected.
  CCharacterAction* GetSelectedAction() const;
};

// A title in the views of the title actions: its arms at a quarter size and the title as its holder is
// styled. A row of a kind other than plain greys out when the player's country could not take that step
// with the title.
class CTitleRow : public CTextWidget {
public:
  static constexpr int32_t Width = 218;
  static constexpr size_t MaxText = 255;

  enum Kind { Plain, Claim, Grab, Usurp };

  CTitleRow(const CTitle& title, const CCharacter* holder, Kind kind = Plain);
  ~CTitleRow() override;

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override;

  // The kind's test, asked of the player's country: claim CanCreateTitle, grab CanGrabTitle, usurp
  // CanUsurpTitle. A title that no longer resolves, or a player without ruler, fails it.
  bool IsGreyed() const;
  uint16_t GetTextColour();

  const std::string& GetText() const { return text_; }
  const CObjectId& GetTitle() const { return title_; }
  Kind GetKind() const { return kind_; }
  CCoatOfArmsWidget& GetArms() const { return *arms_; }

private:
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  std::string text_;
  CObjectId title_;
  Kind kind_ = Plain;
};
