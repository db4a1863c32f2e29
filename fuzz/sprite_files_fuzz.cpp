// A sprite file of any name and content: its first line names the file, the rest is the file. Loading
// the sprite table gives one entry under the name's key whatever the text holds; the entry's frames
// and hot spot stay usable, and an instance takes its look, animates, draws and is hit without
// reaching outside its picture.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "gfx/cached_image.h"
#include "gfx/sprite.h"
#include "map/map_view.h"

namespace {

// 8 x 6 frames of an 8-bit picture, and its palette.
std::string Picture(int width, int height) {
  std::string out = "BM";
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
  };
  const uint32_t rowBytes = uint32_t((width + 3) & ~3);
  put(14 + 40 + 1024 + rowBytes * uint32_t(height), 4);
  put(0, 4);
  put(14 + 40 + 1024, 4);
  for (uint32_t value : {40u, uint32_t(width), uint32_t(height)}) put(value, 4);
  put(1, 2);
  put(8, 2);
  for (int i = 0; i < 6; ++i) put(i == 4 ? 256 : 0, 4);
  for (int i = 0; i < 256; ++i) put(uint32_t(i) * 0x010203u, 4);
  for (int y = 0; y < height; ++y)
    for (uint32_t x = 0; x < rowBytes; ++x) out.push_back(char((x + uint32_t(y)) % 7));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = bytes.find('\n');
  std::string name(bytes.substr(0, lineEnd == std::string_view::npos ? 0 : std::min<size_t>(lineEnd, 120)));
  for (char& c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == '\r') c = '_';
  if (name.empty() || name == "." || name == "..") name = "t-army a-idle";
  run.Write("gfx/map/units/" + name + ".spr", lineEnd == std::string_view::npos ? bytes : bytes.substr(lineEnd + 1));
  run.Write("gfx/map/units/bmp/pic.bmp", Picture(32, 6));
  run.Write("gfx/map/units/bmp/wide.bmp", Picture(240, 40));
  run.Write("gfx/palette/units.bmp", Picture(2, 2));

  CMapCamera::ResetCamera();
  CMapCamera::CreateViewBuffers(nullptr, nullptr);
  DestroySpriteTable();
  {
    CSpriteInstance unit;
    FUZZ_CHECK(SpriteTableCount() == 1);
    const CSpriteTableKey key = SpriteKeyFromFileName((name + ".spr").c_str());
    CSpriteInstance* entry = CSpriteInstance::FindSpriteEntry(key);
    FUZZ_CHECK(entry);
    const CSprite& look = entry->GetSprite();
    FUZZ_CHECK(look.GetFrameCount() >= 1);
    FUZZ_CHECK(look.GetFrame() >= 0 && look.GetFrame() < look.GetFrameCount());

    unit.SetKey(key.culture, key.type, key.action, key.direction, key.variant);
    for (const CPoint at : {CPoint{20, 20}, CPoint{-5, 47}, CPoint{9470, 3}}) {
      unit.SetPosition(at.x, at.y);
      unit.Draw(0);
      unit.Draw(CSprite::PanelLayer);
      unit.HitTest(at.x, at.y);
      unit.HitTest(at.x + 30, at.y - 7);
      unit.GetSprite().IntersectsScreenRect(0, 0, 63, 47);
      unit.AdvanceAnimation(97);
      FUZZ_CHECK(unit.GetSprite().GetFrame() >= 0 && unit.GetSprite().GetFrame() < unit.GetSprite().GetFrameCount());
    }
  }
  DestroySpriteTable();
  FUZZ_CHECK(CSpriteInstance::LiveCount() == 0);
  CMapCamera::ResetCamera();
  CPictureCache::DeleteAll();
  return 0;
}
