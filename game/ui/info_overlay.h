#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/point.h"
#include "gfx/info_element.h"

class CGraphicElement;

// A pointing arrow that guides the player: at a province of the map, at an interface button, or at a
// point of the screen. Its 64 x 64 picture is redrawn each frame, turned toward the target.
class CInfoArrow : public CInfoElement {
public:
  static constexpr int32_t PictureSize = 64;
  static constexpr int32_t Offset = 32;  // the arrowhead's distance from a point or the picture's centre

  enum class Form { Province, Button, Position };

  // Province form.
  explicit CInfoArrow(int32_t province);
  // Button form: the interface button of that id (0 none).
  static std::unique_ptr<CInfoArrow> ForButton(int32_t buttonId);
  // Position form: a point of the screen.
  CInfoArrow(int32_t x, int32_t y);
  ~CInfoArrow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  Form GetForm() const { return form_; }
  int32_t GetAngle() const { return angle_; }
  CPoint GetArrowPosition() const { return arrow_; }
  CPoint GetTarget() const { return target_; }
  CGraphicElement* GetPicture() const { return picture_.get(); }

private:
  CInfoArrow(Form form, int32_t province, int32_t buttonId, int32_t x, int32_t y);
  // The arrowhead of the position form, kept on the screen.
  void PlaceNearFixedPoint();
  void PlaceForProvince();
  // false when the button is gone.
  bool PlaceForButton();
  void AimAtTarget();

  Form form_;
  int32_t angle_ = 0;
  int32_t province_ = 0;
  std::unique_ptr<CGraphicElement> picture_;
  CPoint target_;
  CPoint arrow_;
  CPoint fixed_{-1, -1};
  int32_t button_ = 0;
};

// The angle of an arrow that stands at `from` and points at `to`, in whole degrees: 0 points up, 90 to
// the right. 0 when the two points are closer than one pixel.
int32_t ArrowAngle(const CPoint& from, const CPoint& to);

// The elements over the game screen: in the handler chain at 3000, each offered every event and dropped
// once ended, the others drawn in turn. One exists from start-up to shut-down.
class CInfoOverlay : public CDrawable {
public:
  static constexpr int32_t ChainPriority = 3000;

  CInfoOverlay();
  ~CInfoOverlay() override;

  // Takes the element over, at the tail.
  void Add(std::unique_ptr<CInfoElement> element);
  // Always 0: the event goes on below.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  size_t Count() const { return elements_.size(); }
  CInfoElement* GetElement(size_t i) const { return i < elements_.size() ? elements_[i].get() : nullptr; }

private:
  std::vector<std::unique_ptr<CInfoElement>> elements_;
};

// The overlay, or null.
CInfoOverlay* GetInfoOverlay();
void CreateInfoOverlay();
// Also known as DeleteInfoOverlay.
void DestroyInfoOverlay();
// Fills the shell's overlay slots.
void FillInfoOverlaySlots();
