/*
 * Shows one frame of a picture on a target image, steps through the frames with time and tests
 * points against them. Elements that ask for the same file share one counted picture through the
 * cache, and the last to release it deletes it. Frames lie side by side, and SetFrameCount derives
 * their width from the picture, so it must follow a change of picture; SetImage and
 * CreateBlankImage leave that to the caller. Draw hands zoom and shade to the picture before each
 * blit, since sharers may have set their own.
 */
#include "gfx/graphic_element.h"

#include <algorithm>

#include "events/animation_tick_event.h"
#include "gfx/cached_image.h"
#include "gfx/palette.h"

CGraphicElement::CGraphicElement() : CGraphicElement(PlaceholderFile) {}

CGraphicElement::CGraphicElement(const char* fileName) : CDrawable("") {
  Init();
  AcquireCachedImage(fileName);
  SetFrameCount(1);
}

CGraphicElement::CGraphicElement(int32_t width, int32_t height, int32_t bits) : CDrawable("") {
  Init();
  picture_ = new CCachedImage(width, height, bits, CImageBase::SystemKind);
  picture_->ClearToColourKey();
  SetFrameCount(1);
}

void CGraphicElement::Init() {
  target_ = GetFrameImage();
  clip_ = {0, 0, GetScreenWidth(), GetScreenHeight()};
}

CGraphicElement::~CGraphicElement() {
  // A picture that other elements still show must not keep a palette that goes with this one.
  if (picture_ && ownPalette_ && picture_->GetPalette() == ownPalette_.get()) picture_->SetPalette(GetDefaultPalette());
  ReleaseImage();
}

int32_t CGraphicElement::Shift() const { return std::clamp(zoomShift_, 0, CImageBase::MaxZoomShift); }

// Takes over the caller's reference: the count is not raised here, yet ReleaseImage lowers it
// later.
void CGraphicElement::SetImage(CCachedImage* picture) {
  ReleaseImage();
  picture_ = picture;
}

void CGraphicElement::AcquireCachedImage(const char* fileName) {
  ReleaseImage();
  if (CCachedImage* cached = CPictureCache::Find(fileName)) {
    ++cached->referenceCount;
    picture_ = cached;
    return;
  }
  picture_ = new CCachedImage(fileName, CImageBase::SystemKind);
  CPictureCache::Enter(picture_);
}

bool CGraphicElement::ReleaseImage() {
  if (!picture_) return false;
  CCachedImage* picture = picture_;
  picture_ = nullptr;
  if (--picture->referenceCount <= 0) {
    // The picture leaves the cache before it is deleted, so that Find cannot hand out a dead one.
    CPictureCache::Remove(picture);
    delete picture;
  }
  return true;
}

bool CGraphicElement::MakeImagePrivate() {
  if (!picture_ || picture_->GetName().empty()) return false;
  // The name is copied because ReleaseImage may delete the picture that holds it. The new picture
  // is not entered in the cache, so later loads of the file do not share it.
  const std::string name = picture_->GetName();
  ReleaseImage();
  picture_ = new CCachedImage(name.c_str(), CImageBase::SystemKind);
  return true;
}

void CGraphicElement::CreateBlankImage(int32_t width, int32_t height, int32_t bits) {
  ReleaseImage();
  picture_ = new CCachedImage(width, height, bits, CImageBase::SystemKind);
}

bool CGraphicElement::LoadImage(const char* fileName) {
  hotSpotX_ = hotSpotY_ = 0;
  AcquireCachedImage(fileName);
  SetFrameCount(1);
  return true;
}

void CGraphicElement::MakePrivatePalette() {
  if (!picture_) return;
  ownPalette_ = std::make_unique<CPalette>(picture_->GetName().c_str());
  // The palette is set on the picture itself, so elements sharing it show it too unless
  // MakeImagePrivate ran first.
  picture_->SetPalette(ownPalette_.get());
}

void CGraphicElement::SetPalette(CPalette* palette) {
  if (picture_) picture_->SetPalette(palette);
}

CPalette* CGraphicElement::GetPalette() const { return picture_ ? picture_->GetPalette() : nullptr; }

const char* CGraphicElement::GetImageName() const { return picture_ ? picture_->GetName().c_str() : ""; }

const char* CGraphicElement::GetFileName() const { return picture_ ? picture_->key.c_str() : ""; }

bool CGraphicElement::SetTarget(CImageBase* target) {
  target_ = target;
  return true;
}

int32_t CGraphicElement::GetWidth() { return frameWidth_ >> Shift(); }

int32_t CGraphicElement::GetHeight() const { return picture_ ? picture_->GetHeight() >> Shift() : 0; }

CPoint CGraphicElement::GetScreenPosition() { return {parentX + x_, parentY + y_}; }

void CGraphicElement::SetFrameCount(int32_t count) {
  // A picture is at least one frame wide.
  frameCount_ = std::max(count, 1);
  // Columns left over belong to no frame: 100 wide in 3 frames gives 33 each, and column 99 is
  // unused.
  frameWidth_ = picture_ ? picture_->GetWidth() / frameCount_ : 0;
  SetFrame(0);
}

void CGraphicElement::SetFrame(int32_t frame) {
  currentFrame_ = frame;
  if (picture_) frame_ = {frame * frameWidth_, 0, (frame + 1) * frameWidth_, picture_->GetHeight()};
}

int32_t CGraphicElement::Draw(int32_t) {
  if (hidden || !picture_) return 0;
  // A frame the picture does not hold draws nothing rather than whatever lies past the picture.
  if (currentFrame_ < 0 || currentFrame_ >= frameCount_) return 0;
  const int kind = picture_->GetKind();
  if (picture_->HasRunLength() && kind != CImageBase::NothingKind && kind != CImageBase::RunLengthKind5) {
    if (opacity < 32) {
      picture_->SetKind(CImageBase::RunLengthKind4);
      picture_->SetLevel(opacity);
    } else {
      picture_->SetKind(CImageBase::SystemKind);
      picture_->SetLevel(0);
    }
  }
  picture_->SetZoomShift(Shift());
  picture_->SetShade(shade);
  picture_->BlitRect(parentX + x_ - hotSpotX_, parentY + y_ - hotSpotY_, frame_.left, frame_.top, frame_.right,
                     frame_.bottom, &clip_, target_, nullptr);
  return 0;
}

bool CGraphicElement::HitTest(int32_t x, int32_t y) {
  const int32_t dx = x - (parentX + hotSpotX_ + x_), dy = y - (parentY + hotSpotY_ + y_);
  if (dx < 0 || dx >= GetWidth() || dy < 0 || dy >= GetHeight()) return false;
  if (wholeRectangleHits) return true;
  // There is a picture here, since without one GetHeight is 0 and the test above has failed. The
  // offset is scaled back to picture pixels: in frame 2 of width 33 at shift 1, dx 10 asks for
  // column 66 + 20 = 86.
  return !picture_->IsTransparentAt(frameWidth_ * currentFrame_ + (dx << Shift()), dy << Shift());
}

void CGraphicElement::Animate() {
  ++tickCounter_;
  if (ticksPerFrame == 0 || tickCounter_ < ticksPerFrame) return;
  const int32_t next = (currentFrame_ + 1) % frameCount_;
  SetFrame(next);
  tickCounter_ = 0;
  if (next == 0) playedOut = 1;
}

void CGraphicElement::AdvanceAnimation(int32_t ticks) {
  // Not animated: no frame to step to.
  if (ticksPerFrame == 0) return;
  // Whole frames are stepped and the rest is kept for the next call: at 4 ticks a frame, a counter
  // of 3 plus 10 ticks makes 13, so 3 frames and 1 tick over. The 64-bit sum cannot overflow.
  const int64_t total = int64_t(tickCounter_) + ticks;
  tickCounter_ = int32_t(total % ticksPerFrame);
  const int64_t frame = currentFrame_ + total / ticksPerFrame;
  if (frame < frameCount_) {
    SetFrame(int32_t(frame));
    return;
  }
  // From frame 2 of 4, three steps reach 5, past the end: a looping animation goes on at frame 1,
  // while stopAtEnd returns to frame 0 and clears ticksPerFrame, which ends the stepping.
  playedOut = 1;
  if (stopAtEnd) {
    SetFrame(0);
    tickCounter_ = 0;
    ticksPerFrame = 0;
  } else {
    SetFrame(int32_t(frame % frameCount_));
  }
}

int CGraphicElement::HandleEvent(CQZEvent& event) {
  auto* tick = dynamic_cast<CAnimationTickEvent*>(&event);
  if (!tick || !IsAnimated()) return 0;
  AdvanceAnimation(int32_t(std::min<uint32_t>(tick->GetData().elapsedTicks, INT32_MAX)));
  return deleteWhenPlayed && playedOut ? 1 : 0;
}
