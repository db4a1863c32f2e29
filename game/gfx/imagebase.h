#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/bitmap_file.h"
#include "gfx/display_manager.h"
#include "gfx/rect.h"

class CDisplaySurface;
class CPalette;
struct RunLengthHeader;

// The picture of the whole toolkit: interface pieces, map layers, sprites, fonts, windows' surfaces, and
// both images of the display. Its pixels live in a display surface, 16-bit in the display's pixel format
// or one byte a pixel (palette indices: 0 transparent, 1 the shadow that halves what lies under it).
// BlitRect copies a rectangle onto another picture with clipping, zoom, wrap-around and transparency.
class CImageBase : public CBitmapFile, public CDisplayManager {
public:
  // Where the pixels live and how the picture is drawn.
  enum Kind {
    VideoKind = 0,       // off-screen surface drawn with the display's keyed blit
    SystemKind = 1,      // system memory, drawn by our own copying routines
    DisplayKind = 2,     // the display image: the display manager attaches the surface shown
    NothingKind = 3,     // draws nothing
    RunLengthKind4 = 4,  // drawing modes of run-length pictures
    RunLengthKind5 = 5,
    OwnCopyKind = 6,  // off-screen surface drawn by our own 16-bit copy
  };
  static constexpr const char* DummyFile = "gfx/dummy.bmp";
  static constexpr int MaxZoomShift = 4;

  // An empty picture: level 32, no surface.
  CImageBase();
  // Loads the file (kinds 0 and 1), or makes the display image (kind 2); a file that cannot be loaded
  // is replaced by "gfx/dummy.bmp", which becomes the name.
  CImageBase(const char* fileName, int kind);
  // A made picture named "sized image", zeroed.
  CImageBase(int width, int height, int bits, int kind);
  ~CImageBase() override;

  uint8_t* GetPixelAddress(int x, int y) override;
  // Locking a locked picture answers the same address; one Unlock ends the lock.
  uint8_t* Lock() override;
  void Unlock() override;
  // Through the wrapper, marking the surface locked; for the video player and the map drawing.
  uint8_t* LockSurface();
  void UnlockSurface();
  // The display image takes the surface shown (not owned) and its pitch.
  void AttachSurface(CDisplaySurface* surface, int pitch);
  // Makes the picture's surface again at another size, in place.
  void Remake(int width, int height, int bits, int kind);

  bool IsTransparentAt(int x, int y);
  // The wrap origin of a picture used as a ring buffer: drawing at (x, y) lands at the point moved by the
  // origin, modulo the size.
  void SetOrigin(int x, int y);
  void ScrollOrigin(int dx, int dy);
  // Copies the picture, read as a ring whose top-left is (originX, originY), to the target at (x, y) as
  // one unbroken picture.
  void CopyUnwrapped(int x, int y, int originX, int originY, CImageBase* target);
  void ClearToColourKey();
  void Fill(uint16_t colour);
  void FillBytes(uint8_t value);

  bool Blit(int x, int y, CImageBase* target);
  // Answers false when nothing is left after clipping or the destination lies wholly inside the
  // exclusion rectangle; true otherwise.
  bool BlitRect(int x, int y, int sourceLeft, int sourceTop, int sourceRight, int sourceBottom, const CRect* clip,
                CImageBase* target, const CRect* exclusion);

  // The blend tables of the drawing primitives, built once at start-up: 32 x 32 entries for five-bit
  // channels, [i * 32 + j].
  static void BuildBlendTables();
  static const uint8_t* GetScreenTable();
  static const uint8_t* GetFirstProductTable();
  static const uint8_t* GetSecondProductTable();

  // Cuts an 8-bit picture into frameCount frames of equal width side by side and codes each as runs; the
  // pixels and the surface are freed. False, and nothing done, for a 16-bit picture or a second time.
  bool MakeRunLength(int frameCount);
  // The current frame with its top-left at (x, y) of a 16-bit target (before the zoom), only its pixels
  // inside the source rectangle (frame coordinates), drawn as the kind says: 3 lighten, 4 blend at the
  // level, 5 darken, any other plain. Only pixels inside the target are written.
  void BlitRunLength(CImageBase* target, int x, int y, const CRect& source);

  bool LoadToVideoMemory(const char* fileName);
  bool LoadToSystemMemory(const char* fileName);

  CDisplaySurface* GetSurface() const { return surface_; }
  const std::string& GetName() const { return name_; }
  int GetKind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  int GetLevel() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  int GetZoomShift() const { return zoomShift_; }
  void SetZoomShift(int shift) { zoomShift_ = shift; }
  CPalette* GetPalette() const { return palette_; }
  void SetPalette(CPalette* palette) { palette_ = palette; }
  int GetShade() const { return shade_; }
  void SetShade(int shade) { shade_ = shade; }
  int GetOriginX() const { return originX_; }
  int GetOriginY() const { return originY_; }
  bool HasColourKeyPixels() const { return hasColourKeyPixels_; }
  // Made pictures that hold colour-key pixels say so, so that drawing skips them.
  void SetHasColourKeyPixels(bool has) { hasColourKeyPixels_ = has; }
  bool HasRunLength() const { return runLength_ != nullptr; }
  const RunLengthHeader* GetRunLength() const { return runLength_.get(); }
  bool IsLocked() const { return lockCount_ != 0; }
  bool IsSurfaceLocked() const { return surfaceLocked_; }

private:
  void ReleaseSurface();
  void MakeSurface(int width, int height, int bits, int kind);
  bool LoadFile(const char* fileName, int kind);

  void Copy8(int x, int y, const CRect& source, CImageBase& target);
  void Copy16(int x, int y, const CRect& source, const uint8_t* pixels, int pitch, CImageBase& target);
  void BlitIndexed(int x, int y, const CRect& source, int shift, CImageBase& target);
  void CopyToDisplay(int x, int y, const CRect& source, CImageBase& target);

  CDisplaySurface* surface_ = nullptr;
  std::unique_ptr<CDisplaySurface> ownedSurface_;
  int32_t level_ = 32;
  std::unique_ptr<RunLengthHeader> runLength_;
  std::string name_;
  int32_t kind_ = 0;
  bool surfaceLocked_ = false;
  int32_t zoomShift_ = 0;
  CPalette* palette_ = nullptr;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  int32_t shade_ = 0;
  bool hasColourKeyPixels_ = false;
  int32_t lockCount_ = 0;
};
