#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/info_panel.h"

class CCharacter;
class CListBox;
class CTextButton;

// A candidate of the appoint list: a character label with the attribute the post draws on.
class CAppointRow : public CCharacterLabel {
public:
  CAppointRow(const CObjectId& character, uint32_t position);
  int32_t Draw(int32_t layer) override;

  uint32_t position = 0;
};

// The courtiers who may fill one court post; a chosen row appoints its character at once.
class CAppointList : public CCharacterScrollList {
public:
  // The candidates from a copy of the country's court, in court order: the living adults who are
  // courtiers or hold this post already and may hold it.
  CAppointList(CCountry& country, uint32_t position);
  ~CAppointList() override;

  void SetSelected(CTextWidget* row) override;
  // 1 once a row is chosen or BACK pressed: the list is done.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;

  uint32_t GetPosition() const { return position_; }
  CTextButton& GetBackButton() const { return *back_; }

private:
  uint32_t position_ = 0;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CTextButton> back_;
};

// Panel 1: the five court posts of the player's country (chancellor, steward, marshal, spymaster,
// chaplain), each with its holder and an APPOINT button that opens the list of candidates.
class CCourtPanel : public CInfoPanel {
public:
  static constexpr int32_t PostCount = 5;

  explicit CCourtPanel(CPanelOwner* owner);
  ~CCourtPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;

  void RebuildCouncillorBoxes();
  // The court position (2..6) of post index 0..4, and the attribute it draws on (-1: none).
  static uint32_t PostPosition(int32_t post) { return uint32_t(post) + 2; }
  static int32_t PostAttribute(int32_t post);
  // The holder of the post, or the anonymous soldier when it is empty (null when there is none).
  CCharacter* Councillor(int32_t post) const;
  // The text of the holder line: the holder's name or NONE_EMPLOYED.
  std::string HolderLine(int32_t post) const;

  CTextButton& GetAppointButton(int32_t post) const { return *appoint_[size_t(post)]; }
  CTextButton& GetBackButton() const { return *back_; }
  CListBox* GetCouncillorBox(int32_t post) const { return boxes_[size_t(post)].get(); }
  CAppointList* GetAppointList() const { return appointList_.get(); }

private:
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> icons_;
  std::unique_ptr<CTextButton> back_;
  // The character each box was built for, by handle: a holder who is gone is noticed, never touched.
  std::array<CObjectId, PostCount> shown_{};
  std::array<std::unique_ptr<CListBox>, PostCount> boxes_;
  std::array<std::unique_ptr<CTextButton>, PostCount> appoint_;
  std::unique_ptr<CAppointList> appointList_;
  uint8_t changed_ = 0;
};
