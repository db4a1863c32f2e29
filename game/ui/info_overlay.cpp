/*
 * Keeps the pointing arrows that lie over the game screen, works out where each one stands and
 * paints it. An event reaches the overlay through the handler chain and goes to its elements in
 * turn; an arrow uses it to place itself afresh and turn toward its target, and its answer of 1
 * makes the overlay delete it. Draw then paints from the position and angle which the last event
 * left behind. The single overlay is held in g_overlay, and the shell creates and deletes it
 * through its hook slots.
 */
#include "ui/info_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/shell_hooks.h"
#include "core/trig_tables.h"
#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "map/map_view.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"

namespace {

// Interface palette entries of the arrowhead and its shadow; 0 is the transparent colour key.
constexpr uint8_t HeadColour = 255, ShadowColour = 1;
// The shadow is the same head moved this many pixels right and down.
constexpr int32_t ShadowOffset = 2;
// The arrowhead about the picture's centre, pointing up: tip, rear corners, notch.
constexpr int16_t Tip[2] = {0, -24}, LeftRear[2] = {-16, 24}, RightRear[2] = {16, 24}, Notch[2] = {0, 12};
// A province closer to the view's centre than half the view and this is pointed at from beside it.
constexpr int32_t NearMargin = 100;
// Limits for the province arrow's position: at least 32 from the left and top of the view, 48 from
// its right and 112 from its bottom.
constexpr int32_t MinEdge = 32, RightMargin = 48, BottomMargin = 112;
// On wide screens the panel in the upper right is kept clear.
constexpr int32_t PanelWidth = 244, PanelBottom = 600, NarrowScreen = 800;

CInfoOverlay* g_overlay = nullptr;

}  // namespace

// The arcsine gives the slope from -90 to 90, the side of the target mirrors it, and 90 is added
// so that up becomes 0. From (0, 0), the point (10, 0) gives 90, (0, 10) gives 180 and (-10, 0)
// gives 180 - 0 + 90 = 270. A target just left of straight up can round to 360 rather than 0.
int32_t ArrowAngle(const CPoint& from, const CPoint& to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 1.0) return 0;
  const auto a = int32_t(std::lround(std::asin(std::clamp(dy / length, -1.0, 1.0)) * 180.0 / std::numbers::pi));
  return (to.x < from.x ? 180 - a : a) + 90;
}

// --- The arrow ---

CInfoArrow::CInfoArrow(Form form, int32_t province, int32_t buttonId, int32_t x, int32_t y)
    : form_(form), province_(province), button_(buttonId) {
  SetName("info-arrow");
  picture_ = std::make_unique<CGraphicElement>(PictureSize, PictureSize, 8);
  picture_->SetHotSpot(PictureSize / 2, PictureSize / 2);
  if (CPalette* palette = CDisplayManager::GetDefaultPalette()) picture_->SetPalette(palette);
  // A map position for now; the first event replaces it with a place in the view.
  if (form == Form::Province) arrow_ = CMapCamera::GetProvinceCentre(uint32_t(province));
  // This form knows its place at once, while a button arrow is placed by its first event.
  if (form == Form::Position) {
    fixed_ = {x, y};
    PlaceNearFixedPoint();
    AimAtTarget();
  }
}

CInfoArrow::CInfoArrow(int32_t province) : CInfoArrow(Form::Province, province, 0, -1, -1) {}

CInfoArrow::CInfoArrow(int32_t x, int32_t y) : CInfoArrow(Form::Position, 0, 0, x, y) {}

// The constructor it needs is private, so std::make_unique could not call it.
std::unique_ptr<CInfoArrow> CInfoArrow::ForButton(int32_t buttonId) {
  return std::unique_ptr<CInfoArrow>(new CInfoArrow(Form::Button, 0, buttonId, -1, -1));
}

CInfoArrow::~CInfoArrow() = default;

// Stands up and to the right of the point, changing sides where that would leave the screen. On a
// screen 1024 wide the point (1000, 10) first gives (1032, -22), which becomes (968, 42).
void CInfoArrow::PlaceNearFixedPoint() {
  target_ = fixed_;
  arrow_ = {fixed_.x + Offset, fixed_.y - Offset};
  if (arrow_.y < 0) arrow_.y = fixed_.y + Offset;
  if (arrow_.x > GetScreenWidth() - 1) arrow_.x = fixed_.x - Offset;
}

// The angle runs from the view's centre to the province and stays so even when the limits below
// move the arrow. The province is then expressed from the view's upper left corner, so one at the
// very centre lies at (w / 2, h / 2).
void CInfoArrow::PlaceForProvince() {
  const CRect view = CMapCamera::GetViewRect();
  const int32_t zoom = CMapCamera::GetMapZoom();
  const int32_t w = (view.right - view.left) << zoom, h = (view.bottom - view.top) << zoom;
  const CPoint centre = CMapCamera::GetMapCentre();
  const CPoint province = CMapCamera::GetProvinceCentre(uint32_t(province_));
  const double dx = province.x - centre.x, dy = province.y - centre.y;
  angle_ = ArrowAngle(centre, province);
  const CPoint offset{province.x - (centre.x - w / 2), province.y - (centre.y - h / 2)};
  target_ = offset;
  // Near, the arrow steps back 32 pixels toward the centre: for a province due right the angle is
  // 90, and turning by 270 puts it to the left. Farther off it takes the province's own place,
  // which the limits pull to the edge: with w 800, x 1500 becomes 752.
  if (std::sqrt(dx * dx + dy * dy) < w / 2 + NearMargin) {
    int32_t x = 0, y = 0;
    RotatePoint(x, y, 0, -Offset, int16_t(angle_ + 180), offset.x, offset.y);
    arrow_ = {x, y};
  } else {
    arrow_ = offset;
  }
  arrow_.x = std::max(MinEdge, std::min(arrow_.x, w - RightMargin));
  arrow_.y = std::max(MinEdge, std::min(arrow_.y, h - BottomMargin));
  const int32_t screenWidth = GetScreenWidth();
  if (screenWidth > NarrowScreen && arrow_.x > screenWidth - PanelWidth && arrow_.y < PanelBottom)
    arrow_.x = screenWidth - PanelWidth;
}

// The button is looked up by id each time and no pointer is kept, since a button may be deleted
// while the arrow lives.
bool CInfoArrow::PlaceForButton() {
  const CMainInterface* main = GetMainInterface();
  const CInterfaceButtons* buttons = main ? main->GetButtons() : nullptr;
  InterfaceButton* button = buttons && button_ != 0 ? buttons->GetButton(button_) : nullptr;
  if (!button) return false;
  CPoint at = button->GetScreenPosition();
  int32_t width = button->GetWidth(), height = button->GetHeight();
  // A button whose picture is mostly clear round its face (the map-mode tabs, each a picture of the whole
  // strip) is aimed at by the face alone, the part that takes a click.
  int32_t left = at.x + width, top = at.y + height, right = at.x - 1, bottom = at.y - 1;
  // The bounds start crossed over, so if no point takes a hit, left stays greater than right and
  // the whole picture is used.
  for (int32_t y = at.y; y < at.y + height; ++y)
    for (int32_t x = at.x; x < at.x + width; ++x)
      if (button->HitTest(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // With hits from 0 to 59 in a picture 200 wide, 60 * 2 is under 200 and the face alone counts.
  if (left <= right && ((right + 1 - left) * 2 < width || (bottom + 1 - top) * 2 < height)) {
    at = {left, top};
    width = right + 1 - left, height = bottom + 1 - top;
  }
  target_ = {at.x + width / 2, at.y + height / 2};
  arrow_ = {at.x + width, at.y - height};
  if (arrow_.y < 0) arrow_.y = at.y + height;
  if (arrow_.x > GetScreenWidth() - 1) arrow_.x = at.x - width;
  return true;
}

void CInfoArrow::AimAtTarget() { angle_ = ArrowAngle(arrow_, target_); }

int CInfoArrow::HandleEvent(CQZEvent& event) {
  // An answer of 1 has the overlay delete this arrow.
  if (HasEnded(event) || !picture_) return 1;
  if (form_ == Form::Province) {
    PlaceForProvince();
    picture_->SetPosition(arrow_.x, arrow_.y);
    return picture_->HandleEvent(event);
  }
  // An arrow whose button has gone has nothing to point at.
  if (form_ == Form::Button && !PlaceForButton()) return 1;
  if (form_ == Form::Position) PlaceNearFixedPoint();
  picture_->SetPosition(arrow_.x, arrow_.y);
  AimAtTarget();
  const int answer = picture_->HandleEvent(event);
  if (form_ == Form::Button) {
    const CMainInterface* main = GetMainInterface();
    const InterfaceButton* button = main && main->GetButtons() ? main->GetButtons()->GetButton(button_) : nullptr;
    // A button that is down has been found by the player, so its arrow ends.
    if (button && button->IsDown()) return 1;
  }
  return answer;
}

int32_t CInfoArrow::Draw(int32_t layer) {
  CCachedImage* image = picture_ ? picture_->GetImage() : nullptr;
  if (!image) return 0;
  // The head of the last frame may have had another angle and would show through.
  image->ClearToColourKey();
  const auto turned = [this](const int16_t* point, int32_t shift) {
    int32_t x = 0, y = 0;
    RotatePoint(x, y, point[0], point[1], int16_t(angle_), PictureSize / 2 + shift, PictureSize / 2 + shift);
    return CPoint{x, y};
  };
  // The shadow goes first so that the head covers it. The notch makes the shape hollow at the
  // rear, hence two triangles sharing the line from tip to notch.
  for (const auto& [shift, colour] : {std::pair{ShadowOffset, ShadowColour}, std::pair{0, HeadColour}}) {
    const CPoint tip = turned(Tip, shift), left = turned(LeftRear, shift), right = turned(RightRear, shift),
                 notch = turned(Notch, shift);
    image->FillTriangle(tip.x, tip.y, left.x, left.y, notch.x, notch.y, colour);
    image->FillTriangle(tip.x, tip.y, notch.x, notch.y, right.x, right.y, colour);
  }
  picture_->Draw(layer);
  return 0;
}

// --- The overlay ---

CInfoOverlay::CInfoOverlay() : CDrawable("d") {}

CInfoOverlay::~CInfoOverlay() {
  // Otherwise the chain would keep a pointer to a deleted handler.
  if (g_handlerChain) g_handlerChain->Remove(this);
}

void CInfoOverlay::Add(std::unique_ptr<CInfoElement> element) {
  if (element) elements_.push_back(std::move(element));
}

// After an erase the next element has moved to index i, so i stays. A finished element gets no
// more events and remains if deleteWhenFinished is 0.
int CInfoOverlay::HandleEvent(CQZEvent& event) {
  for (size_t i = 0; i < elements_.size();) {
    CInfoElement& element = *elements_[i];
    const bool drop = element.finished ? element.deleteWhenFinished != 0 : element.HandleEvent(event) == 1;
    if (drop)
      elements_.erase(elements_.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
  return 0;
}

int32_t CInfoOverlay::Draw(int32_t layer) {
  for (size_t i = 0; i < elements_.size(); ++i) elements_[i]->Draw(layer);
  return 0;
}

CInfoOverlay* GetInfoOverlay() { return g_overlay; }

void CreateInfoOverlay() {
  if (g_overlay) return;
  g_overlay = new CInfoOverlay();
  // The chain has to exist by now, as a later call returns early and does not insert the overlay.
  if (g_handlerChain) g_handlerChain->Insert(g_overlay, CInfoOverlay::ChainPriority, 0);
}

void DestroyInfoOverlay() {
  delete g_overlay;
  g_overlay = nullptr;
}

void FillInfoOverlaySlots() {
  CShellHooks& shell = ShellHooks();
  shell.createInfoOverlay = CreateInfoOverlay;
  shell.deleteInfoOverlay = DestroyInfoOverlay;
}
