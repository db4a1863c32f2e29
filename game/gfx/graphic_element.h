#pragma once

#include <cstdint>
#include <memory>

#include "core/point.h"
#include "gfx/drawable.h"
#include "gfx/rect.h"

class CCachedImage;
class CImageBase;
class CPalette;

// A drawable with a picture: draws one frame of it at its place onto a target image, animates through its
// frames, tests the pointer against its opaque pixels, and shares its picture through the picture cache
// with every other element showing the same file. Controls, sprites, panels and icons are elements.
class CGraphicElement : public CDrawable {
public:
  static constexpr const char* PlaceholderFile = "gfx\\dummy.bmp";

  // "gfx\dummy.bmp" from the cache.
  CGraphicElement();
  explicit CGraphicElement(const char* fileName);
  // A private picture of that size in system memory, cleared to the colour key.
  CGraphicElement(int32_t width, int32_t height, int32_t bits);
  ~CGraphicElement() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override { x_ = x, y_ = y; }
  // The frame width at the element's zoom.
  int32_t GetWidth() override;
  virtual void Move(int32_t dx, int32_t dy) { x_ += dx, y_ += dy; }
  virtual bool HitTest(int32_t x, int32_t y);
  virtual CPoint GetScreenPosition();
  virtual bool LoadImage(const char* fileName);
  virtual void CreateBlankImage(int32_t width, int32_t height, int32_t bits);
  virtual bool SetTarget(CImageBase* target);
  virtual void SetFrameCount(int32_t count);
  virtual void SetFrame(int32_t frame);
  virtual void Animate();
  virtual void AdvanceAnimation(int32_t ticks);
  virtual bool IsAnimated() { return ticksPerFrame != 0; }
  virtual void SetZoomShift(int32_t shift) { zoomShift_ = shift; }

  // Drops this element's reference first.
  void AcquireCachedImage(const char* fileName);
  // False without a picture. The last reference deletes the picture and its cache entry.
  bool ReleaseImage();
  // A copy of the picture's file of its own, to draw into without changing other elements' pictures;
  // false when the picture has no name.
  bool MakeImagePrivate();
  // A palette of its own from the picture's file, which the picture then uses too.
  void MakePrivatePalette();

  bool SetHotSpot(int32_t x, int32_t y) {
    hotSpotX_ = x, hotSpotY_ = y;
    return true;
  }
  CImageBase* GetTarget() const { return target_; }
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) { clip_ = {left, top, right, bottom}; }
  void SetClipRectFrom(const CRect& rect) { clip_ = rect; }
  void SetPalette(CPalette* palette);
  CPalette* GetPalette() const;
  int32_t GetShade() const { return shade; }
  const char* GetImageName() const;
  int32_t GetHeight() const;
  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetFrame() const { return currentFrame_; }
  int32_t GetFrameCount() const { return frameCount_; }
  CCachedImage* GetImage() const { return picture_; }
  // The file the picture was asked for, also while the placeholder stands in for it; "" without one.
  const char* GetFileName() const;
  CPoint GetHotSpot() const { return {hotSpotX_, hotSpotY_}; }
  // The current frame's rectangle in the picture, at zoom 0.
  const CRect& GetFrameRect() const { return frame_; }
  const CRect& GetClipRect() const { return clip_; }
  int32_t GetZoomShift() const { return zoomShift_; }
  int32_t GetTickCounter() const { return tickCounter_; }
  // The animation from the start of its frame: tick counter 0, that many ticks a frame, not played out.
  void RestartAnimation(int32_t ticks) {
    tickCounter_ = 0;
    ticksPerFrame = ticks;
    playedOut = 0;
  }

  uint8_t hidden = 0;
  uint8_t stopAtEnd = 0;  // an animation reaching its last frame goes back to frame 0 and stops
  int32_t ticksPerFrame = 0;
  uint8_t deleteWhenPlayed = 0;
  uint8_t playedOut = 0;
  uint8_t wholeRectangleHits = 0;
  int32_t shade = 0;  // 0 exact, 1 half, 2 bright palette table for 8-bit pictures
  int32_t parentX = 0;
  int32_t parentY = 0;
  int32_t opacity = 32;  // below 32 run-length pictures are drawn translucent at that level

protected:
  // Takes over a picture with its reference; the old one is released first.
  void SetImage(CCachedImage* picture);

private:
  void Init();
  int32_t Shift() const;

  int32_t zoomShift_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t hotSpotX_ = 0;
  int32_t hotSpotY_ = 0;
  int32_t tickCounter_ = 0;
  CImageBase* target_ = nullptr;
  CRect frame_;
  CRect clip_;
  int32_t frameCount_ = 1;
  int32_t currentFrame_ = 0;
  int32_t frameWidth_ = 0;
  CCachedImage* picture_ = nullptr;
  std::unique_ptr<CPalette> ownPalette_;
};
