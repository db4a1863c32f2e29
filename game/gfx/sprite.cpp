#include "gfx/sprite.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_helpers.h"
#include "gfx/cached_image.h"
#include "gfx/palette.h"
#include "map/map_view.h"
#include "platform/random.h"

namespace {

constexpr const char* kSpritePictureFolder = "gfx\\map\\units\\bmp\\";
// Names of pictures and palettes in a sprite file are plain names of the folder; longer ones are cut.
constexpr size_t kNameSize = 128;
// A hot spot lies within this distance of its picture's corner, so that map points less hot spots
// stay far inside 32 bits.
constexpr int32_t kFarthestHotSpot = 4096;
// The lightening mode of run-length pictures; the number is NothingKind's.
constexpr int kLightenKind = 3;

// A name from a sprite file is taken when it names something and stays in its folder: no separator, no
// drive's ':', no "..".
bool IsAcceptedName(const char* name) { return *name && !std::strpbrk(name, "\\/:") && !std::strstr(name, ".."); }

// Map points far off the map are held where the camera's sums cannot overflow.
constexpr int64_t kFarthestPoint = int64_t(1) << 28;

// Whether a point x, y past a picture's top-left lies on a picture of that size.
bool InsideSize(int32_t x, int32_t y, int32_t width, int32_t height) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

CPoint ScreenPointOfMap(int64_t x, int64_t y) {
  CPoint p;
  CMapCamera::MapToScreenVisible(int32_t(std::clamp(x, -kFarthestPoint, kFarthestPoint)),
                                 int32_t(std::clamp(y, -kFarthestPoint, kFarthestPoint)), p);
  return p;
}

CSprite::CSprite() { PlaceOnMap(); }

CSprite::CSprite(const char* fileName) : CGraphicElement(fileName) { PlaceOnMap(); }

CSprite::CSprite(int32_t width, int32_t height, int32_t bits) : CGraphicElement(width, height, bits) { PlaceOnMap(); }

CSprite::~CSprite() = default;

void CSprite::PlaceOnMap() {
  mapX = mapY = 0;
  SetHotSpot(GetWidth() / 2, GetHeight() / 2);
  MakeDynamic();
}

int CSprite::ReadField(CParser& parser) {
  ReadSpriteBlock(parser);
  return 0;
}

bool CSprite::LoadImage(const char* fileName) {
  CGraphicElement::LoadImage(fileName);
  SetFrameCount(1);
  // The placeholder stands in for a picture that could not be loaded.
  return std::strcmp(GetImageName(), CImageBase::DummyFile) != 0 || std::strcmp(fileName, CImageBase::DummyFile) == 0;
}

void CSprite::SetFrameCount(int32_t count) {
  count = std::max(count, 1);
  CGraphicElement::SetFrameCount(count);
  SetFrame(PresentationRandom().Next() % count);
  SetHotSpot(GetWidth() / 2, GetHeight() / 2);
}

void CSprite::MakeStatic() {
  CDrawImage* layer = CMapCamera::GetViewPicture();
  SetClipRect(0, 0, layer ? layer->GetWidth() : 0, layer ? layer->GetHeight() : 0);
  SetTarget(layer);
  isStatic = 1;
}

void CSprite::MakeDynamic() {
  SetClipRectFrom(CMapCamera::GetViewRect());
  SetTarget(GetFrameImage());
  isStatic = 0;
}

void CSprite::ReadSpriteBlock(CParser& parser) {
  int32_t frames = 1, transparency = 0, opacityLevel = 0;
  CPoint origin;
  char bitmap[kNameSize] = "";
  CPalette* palette = nullptr;
  speed = DefaultSpeed;
  MakeDynamic();

  if (parser.ReadStatement() != STATEMENT_READ || parser.lhs.id != KW_SPRITE) {
    parser.ReportError("Sprite keyword not found..");
    return;
  }
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // A block left open ends with the file.
      if (parser.EndOfBlock(statement) != 1) break;
      continue;
    }
    switch (parser.lhs.id) {
      case KW_BITMAP:
        CopyString(parser.rhs.text, bitmap);
        if (!IsAcceptedName(bitmap)) {
          parser.ReportError("SpriteWorld : Refused file name");
          bitmap[0] = '\0';
        }
        break;
      case KW_ORIGIN:
        if (parser.rhs.id == TOKEN_OPEN_BRACE)
          origin.Read(parser);
        else
          parser.ReportError("No left curly");
        break;
      case KW_FRAMES:
        frames = StringToInt(parser.rhs.text);
        break;
      case KW_SPEED:
        // Below 0 a still picture, as 0.
        speed = std::max(StringToInt(parser.rhs.text), 0);
        break;
      case KW_TRANSPARENCY:
        transparency = StringToInt(parser.rhs.text);
        break;
      case KW_OPACITY:
        opacityLevel = StringToInt(parser.rhs.text);
        break;
      case KW_STATIC:
        if (parser.rhs.id == KW_YES) MakeStatic();
        break;
      case KW_PALETTE: {
        char name[kNameSize];
        CopyString(parser.rhs.text, name);
        if (IsAcceptedName(name))
          palette = ::GetPalette(name);
        else
          parser.ReportError("SpriteWorld : Refused file name");
        break;
      }
      default:
        parser.ReportError("SpriteWorld : Unexpected field");
        // Its block, if it has one, is not taken for the sprite's own end.
        parser.SkipValueBlock();
        break;
    }
  }

  frames = std::max(frames, 1);
  if (*bitmap)
    LoadImage((std::string(kSpritePictureFolder) + bitmap).c_str());
  else
    LoadImage(PlaceholderFile);
  SetFrameCount(frames);
  SetHotSpot(std::clamp(origin.x, -kFarthestHotSpot, kFarthestHotSpot),
             std::clamp(origin.y, -kFarthestHotSpot, kFarthestHotSpot));
  if (palette) SetPalette(palette);
  CCachedImage* picture = GetImage();
  if (!picture) return;
  picture->MakeRunLength(frames);

  if (transparency == 1 && opacityLevel == 0) {
    picture->SetKind(kLightenKind);
  } else if (transparency == 1 && picture->HasRunLength()) {
    picture->SetKind(opacityLevel >= 32 ? CImageBase::SystemKind : CImageBase::RunLengthKind4);
    picture->SetLevel(opacityLevel >= 32 ? 0 : opacityLevel);
  } else if (transparency == 2 && opacityLevel == 0) {
    picture->SetKind(CImageBase::RunLengthKind5);
  }
}

int32_t CSprite::Draw(int32_t layer) {
  CCachedImage* picture = GetImage();
  if (hidden || !picture) return 0;
  // The element's opacity decides at every draw, whatever mode the sprite file gave.
  if (picture->HasRunLength()) {
    picture->SetKind(opacity < 32 ? CImageBase::RunLengthKind4 : CImageBase::SystemKind);
    picture->SetLevel(opacity < 32 ? opacity : 0);
  }
  const CPoint hot = GetHotSpot();
  if (layer == PanelLayer) {
    // Held as the map points are, so that the element's own sums stay inside 32 bits.
    CGraphicElement::SetPosition(int32_t(std::clamp(int64_t(mapX) + hot.x, -kFarthestPoint, kFarthestPoint)),
                                 int32_t(std::clamp(int64_t(mapY) + hot.y, -kFarthestPoint, kFarthestPoint)));
    return CGraphicElement::Draw(layer);
  }
  CDrawImage* frameImage = GetFrameImage();
  if (!frameImage || GetFrame() < 0 || GetFrame() >= GetFrameCount()) return 0;
  picture->SetZoomShift(std::clamp(GetZoomShift() + CMapCamera::GetMapZoom(), 0, CImageBase::MaxZoomShift));
  picture->SetShade(shade);
  SetTarget(frameImage);
  const CRect view = CMapCamera::GetViewRect();
  SetClipRect(view.left, view.top, view.right, frameImage->GetHeight());
  const CPoint at = ScreenPointOfMap(int64_t(mapX) - hot.x, int64_t(mapY) - hot.y);
  const CRect& frame = GetFrameRect();
  picture->BlitRect(at.x, at.y, frame.left, frame.top, frame.right, frame.bottom, &GetClipRect(), frameImage, nullptr);
  return 0;
}

bool CSprite::MapHitTest(int32_t x, int32_t y, bool asElement) {
  const CPoint hot = GetHotSpot();
  if (asElement) {
    CGraphicElement::SetPosition(int32_t(std::clamp(int64_t(mapX) - hot.x, -kFarthestPoint, kFarthestPoint)),
                                 int32_t(std::clamp(int64_t(mapY) - hot.y, -kFarthestPoint, kFarthestPoint)));
    return HitTest(x, y);
  }
  CCachedImage* picture = GetImage();
  if (!picture) return false;
  const CPoint p = ScreenPointOfMap(int64_t(mapX) - hot.x, int64_t(mapY) - hot.y);
  const int32_t z = CMapCamera::GetMapZoom();
  // A picture of no height or width has nothing to hit.
  if (!InsideSize(x - p.x, y - p.y, GetWidth() >> z, GetHeight() >> z)) return false;
  if (wholeRectangleHits) return true;
  return !picture->IsTransparentAt(GetFrameRect().left + ((x - p.x) << z), (y - p.y) << z);
}

bool CSprite::IntersectsScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const CPoint hot = GetHotSpot();
  const CPoint p = ScreenPointOfMap(int64_t(mapX) - hot.x, int64_t(mapY) - hot.y);
  const int32_t z = CMapCamera::GetMapZoom();
  return left <= p.x + (GetWidth() >> z) && right >= p.x && top <= p.y + (GetHeight() >> z) && bottom >= p.y;
}
