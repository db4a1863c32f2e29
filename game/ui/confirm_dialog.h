#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "gfx/drawable.h"

class CCountry;
class CMainInterface;
class CProvince;
class CTextButton;
class CUnitList;
class CWindow;

// An order asked again before it is given: a centred box with the question, OK (Return) and CANCEL
// (Escape). It holds what the order needs; the main interface keeps the one open (OpenConfirmation),
// offers it every event first, draws it and deletes it when it answers 1.
class CConfirmDialog : public CDrawable {
public:
  static constexpr int32_t Width = 320;
  static constexpr char OkHotkey = 13;
  static constexpr char CancelHotkey = 14;

  explicit CConfirmDialog(CCountry* owner);
  ~CConfirmDialog() override;
  CConfirmDialog(const CConfirmDialog&) = delete;
  CConfirmDialog& operator=(const CConfirmDialog&) = delete;

  // Lays the box out around the question; once, after the constructor.
  void Build();
  // 1 once OK (after Execute) or CANCEL was clicked.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  virtual std::string GetQuestionText() = 0;
  virtual void Execute() = 0;

  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  // The height the question asked for; the window rounds it down to whole tiles.
  int32_t GetBoxHeight() const { return boxHeight_; }
  CWindow* GetBox() const { return box_.get(); }
  CTextButton* GetOkButton() const { return ok_.get(); }
  CTextButton* GetCancelButton() const { return cancel_.get(); }
  CCountry* GetOwnerCountry() const { return owner_; }

private:
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t boxHeight_ = 0;
  std::unique_ptr<CWindow> box_;
  CCountry* owner_ = nullptr;  // not owned
  std::unique_ptr<CTextButton> ok_;
  std::unique_ptr<CTextButton> cancel_;
};

// Disbanding the selected armies (mode 0) or the chosen regiment (mode 1).
class CDisbandConfirmDialog : public CConfirmDialog {
public:
  CDisbandConfirmDialog(std::string question, int32_t mode, CMainInterface& mainInterface);

  std::string GetQuestionText() override { return question_; }
  void Execute() override;
  int32_t GetMode() const { return mode_; }

private:
  std::string question_;
  int32_t mode_ = 0;
  CMainInterface* mainInterface_ = nullptr;  // not owned
};

// Cancelling the improvement under construction in a province.
class CConstructionCancelDialog : public CConfirmDialog {
public:
  CConstructionCancelDialog(CCountry* owner, CProvince& province);

  std::string GetQuestionText() override;
  void Execute() override;

private:
  uint32_t province_ = 0;
};

// Moving armies over sea: the owner's ruler pays the price once the player agrees.
class CNavalTransportDialog : public CConfirmDialog {
public:
  CNavalTransportDialog(CCountry* owner, const CUnitList& units, CProvince& destination, uint8_t moveFlag);

  std::string GetQuestionText() override;
  void Execute() override;
  float GetPrice() const { return price_; }

  // 0.004 gold a man (at least 1), times the provinces of the way, times 5 into the lands of a ruler of
  // another faith unless a crusade is under way or the way leads into the crusade target's region.
  static float Price(CCountry* owner, const CUnitList& units, CProvince& destination);

private:
  uint32_t destination_ = 0;
  std::vector<CObjectId> units_;
  float price_ = 0.0f;
  uint8_t moveFlag_ = 0;
};

// Fills the main interface's slots that make the disband and sea-transport confirmations.
void FillConfirmDialogSlots();
