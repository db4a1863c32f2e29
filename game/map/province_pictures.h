#pragma once

#include <array>
#include <memory>

#include "gfx/sprite.h"

// The map pictures of one province, made when the province is first drawn. Each sprite shares its
// picture with the same sprite of every other province.
struct CProvincePictures {
  static constexpr int32_t CastleCount = 5;

  CProvincePictures();

  std::unique_ptr<CSprite> construction;  // the hammer, 15 frames
  std::unique_ptr<CSprite> siege;         // 45 frames
  std::unique_ptr<CSprite> harbour;       // frame 0 empty, frame 1 with ships
  std::array<std::unique_ptr<CSprite>, CastleCount> castles;
  // The owner's arms at half the size of "gfx\coa\single.bmp", made when a capital first shows them (most
  // provinces never do); null when that picture has no size.
  CSprite* Arms();

private:
  std::unique_ptr<CSprite> arms_;
  bool armsTried_ = false;
};

// The map display options the province pictures read (MapDisplayOptions).
inline constexpr int32_t ArmsOption = 0;
inline constexpr int32_t UnitsOption = 1;
inline constexpr int32_t CastleOption = 3;

// Fills the map's slots of the province pictures: drawing targets, texture palettes, drawn marks, the
// drawing of details and objects, and the animation of units and sprites.
void FillProvincePictureSlots();
