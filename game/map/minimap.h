#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/point.h"
#include "gfx/drawable.h"
#include "gfx/rect.h"

class CBitmapFile;
class CImageBase;
class CQZEvent;

// The fixed picture of the whole world at the bottom left of the screen, with a white frame round the
// part of the map the view shows; a click on it moves the camera there. The picture's size sets its
// scale; a picture 0 wide or high (or missing) leaves the minimap hidden.
class CMinimap : public CDrawable {
public:
  static constexpr CPoint Origin{92, 670};
  static constexpr const char* PictureFile = "gfx\\interface\\minimap.bmp";

  explicit CMinimap(const char* fileName = PictureFile);
  ~CMinimap() override;

  // The release of the left button within the picture (exclusive bounds) moves the camera; presses,
  // holds and double clicks on it (inclusive bounds) are swallowed so that the map below does not react.
  int HandleEvent(CQZEvent& event) override;
  // The picture at the origin in the frame image.
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t, int32_t) override {}
  int32_t GetWidth() override;
  // The frame of a view of the rectangle's size (screen pixels) round the centre (map pixels) at the
  // zoom shift; the pixels it covered last time go back first.
  void DrawViewFrame(int32_t centreX, int32_t centreY, int32_t shift, const CRect& view);
  void MarkDirty() { needsRebuild_ = 1; }

  bool IsVisible() const { return visible_ != 0; }
  // Both bounds inclusive.
  bool Contains(int32_t sx, int32_t sy) const;
  // Map point to screen point and back; (0, 0) and the origin while hidden.
  CPoint MapToMinimap(int32_t x, int32_t y) const;
  CPoint MinimapToMap(int32_t sx, int32_t sy) const;
  int32_t GetPictureWidth() const { return width_; }
  int32_t GetPictureHeight() const { return height_; }
  // The outline last painted, in frame pixels; left -1 when none is kept.
  const CRect& GetSavedFrame() const { return savedRect_; }

private:
  void Rebuild();
  void RestoreFrame();

  uint8_t visible_ = 1;
  float scaleX_ = 0;
  float scaleY_ = 0;
  int32_t width_ = 0;  // of the first reader
  int32_t height_ = 0;
  std::unique_ptr<CImageBase> surface_;
  std::unique_ptr<CBitmapFile> first_;
  std::unique_ptr<CBitmapFile> second_;
  uint8_t needsRebuild_ = 1;
  // The frame pixels under the outline, in painting order, and the frame image's size they belong to.
  std::vector<uint16_t> saved_;
  CRect savedRect_{-1, -1, -1, -1};
  int32_t savedFrameWidth_ = 0;
  int32_t savedFrameHeight_ = 0;
};

inline CPoint GetMinimapOrigin() { return CMinimap::Origin; }

// The one minimap, made by the map load and deleted at its end; null outside.
CMinimap* GetMinimap();
// Fills the map's minimap slots (made, deleted, drawn) and the screen root's minimap input.
void FillMinimapSlots();
