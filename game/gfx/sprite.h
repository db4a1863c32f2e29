#pragma once

#include <cstdint>

#include "core/point.h"
#include "gfx/drawable.h"
#include "gfx/graphic_element.h"

class CParser;
class CQZEvent;

// An animated picture that stands on the map: a graphic element that keeps a position in map pixels
// (zoom 0) and turns it into a screen point through the map camera at every draw and hit test. Armies,
// ships, flags, ports, construction sites and castles are sprites; the looks of armies and ships are read
// from sprite files under gfx\map\units.
class CSprite : public CGraphicElement {
public:
  static constexpr int32_t DefaultSpeed = 25;
  // The layer on which a sprite draws as a plain element at its map position taken as a screen point
  // (a sprite shown on a panel).
  static constexpr int32_t PanelLayer = 6;

  // "gfx\dummy.bmp"; the hot spot at the centre of the picture, drawn into the frame image inside the
  // map view.
  CSprite();
  explicit CSprite(const char* fileName);
  CSprite(int32_t width, int32_t height, int32_t bits);
  ~CSprite() override;

  // The sprite file's block (ReadSpriteBlock).
  int ReadField(CParser& parser) override;
  int32_t Draw(int32_t layer) override;
  // Map pixels.
  void SetPosition(int32_t x, int32_t y) override { mapX = x, mapY = y; }
  void Move(int32_t dx, int32_t dy) override { mapX += dx, mapY += dy; }
  CPoint GetScreenPosition() override { return {mapX, mapY}; }
  // Then one frame.
  bool LoadImage(const char* fileName) override;
  // Starts at a random frame, so that sprites of one kind do not move in step; the hot spot moves to the
  // centre of a frame.
  void SetFrameCount(int32_t count) override;

  // With asElement the element's own hit test at the map position; otherwise at the screen point of the
  // map position and the map's zoom.
  virtual bool MapHitTest(int32_t x, int32_t y, bool asElement);
  // All bounds inclusive.
  virtual bool IntersectsScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual int32_t GetSpeed() const { return speed; }
  virtual void SetSpeed(int32_t ticks) { speed = ticks; }

  // Reads "sprite = { ... }"; reports what it does not know through the parser and goes on. A block
  // left open ends with the file; frames below 1 count 1 and a speed below 0 counts 0; a picture or
  // palette name with a separator, ':' or ".." is refused, and the placeholder stands in for the picture.
  void ReadSpriteBlock(CParser& parser);
  // Into the map's static layer, or back into the frame image.
  void MakeStatic();
  void MakeDynamic();

  int32_t mapX = 0;
  int32_t mapY = 0;
  int32_t speed = DefaultSpeed;
  uint8_t isStatic = 0;

private:
  // Map position (0, 0), the hot spot at the picture's centre, drawn into the frame image.
  void PlaceOnMap();
};

// The five parts of a look in the sprite table. A new instance starts at {5, 0, 3, 10, 1}: no type, no
// culture, no action, facing the viewer, variant 1.
struct CSpriteTableKey {
  uint32_t type = 5;        // 0 army, 1 arab, 2 ledung, 3 kogg, 4 trireme
  uint32_t culture = 0;     // culture index
  uint32_t action = 3;      // 0 idle, 1 walk, 2 fire
  uint32_t direction = 10;  // 0 n .. 7 nw, 8 l, 9 r
  uint32_t variant = 1;

  friend bool operator==(const CSpriteTableKey&, const CSpriteTableKey&) = default;
  // (type + (culture + (action + (direction + variant x 4) x 4) x 4) x 8) mod 511.
  uint32_t Bucket() const;
};

// The picture of one map object: a private sprite that takes the look (picture, frames, hot spot, speed,
// palette, static flag) of the sprite table's entry whenever a part of its key changes. Idle and firing
// looks switch at random between variants after every full cycle.
class CSpriteInstance : public CDrawable {
public:
  // The first instance of the run makes the sprite table and reads every sprite file.
  CSpriteInstance();
  explicit CSpriteInstance(const char* fileName);
  ~CSpriteInstance() override;
  CSpriteInstance(const CSpriteInstance&) = delete;
  CSpriteInstance& operator=(const CSpriteInstance&) = delete;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;
  // What HandleEvent does with an animation tick of that many ticks; answers 0.
  int AdvanceAnimation(int32_t ticks);

  void SetKey(uint32_t culture, uint32_t type, uint32_t action, uint32_t direction, uint32_t variant);
  void SetType(uint32_t value) { SetKeyPart(&CSpriteTableKey::type, value); }
  void SetCulture(uint32_t value) { SetKeyPart(&CSpriteTableKey::culture, value); }
  void SetAction(uint32_t value) { SetKeyPart(&CSpriteTableKey::action, value); }
  void SetDirection(uint32_t value) { SetKeyPart(&CSpriteTableKey::direction, value); }
  void SetVariant(uint32_t value) { SetKeyPart(&CSpriteTableKey::variant, value); }
  // The table's entry of the current key; null when none.
  CSpriteInstance* FindSpriteEntry() const;
  // The table's entry of a key; null when none or without a table.
  static CSpriteInstance* FindSpriteEntry(const CSpriteTableKey& key);
  static bool HasSprite(const CSpriteTableKey& key) { return FindSpriteEntry(key) != nullptr; }
  // Takes the entry's look; nothing for null.
  void SelectSprite(CSpriteInstance* entry);
  bool HitTest(int32_t x, int32_t y);
  CPoint GetScreenPosition() const { return {sprite_->mapX, sprite_->mapY}; }

  const CSpriteTableKey& GetKey() const { return key_; }
  CSprite& GetSprite() const { return *sprite_; }

  // Every instance in existence, the table's entries included.
  static int32_t LiveCount();

protected:
  // An instance that leaves the sprite table alone: made while the map loads, before the sprite files
  // may be read; it takes its look when a part of its key changes once the table exists.
  struct WithoutTable {};
  explicit CSpriteInstance(WithoutTable);

private:
  friend int LoadAllSprites();

  void SetKeyPart(uint32_t CSpriteTableKey::*part, uint32_t value);
  void Reselect();
  // A played-out idle or firing cycle: variant 1..5 at random, kept only when the table has it.
  void ChooseVariant();

  CSprite* sprite_ = nullptr;  // owned
  CSpriteTableKey key_;
};

// The screen point of a map point, the point held within 2^28 of the origin first.
CPoint ScreenPointOfMap(int64_t x, int64_t y);

// Reads every "gfx\map\units\*.spr" into the sprite table, the files sorted without regard to case so
// that of two files with one key the later wins alike on every machine. Answers 1.
int LoadAllSprites();
// Deletes the table and its entries; the next instance makes it anew.
void DestroySpriteTable();
// The number of entries; 0 without a table.
uint32_t SpriteTableCount();
// The key parts of a sprite file's name ("t-army c-german a-walk d-ne.spr"): the first place of each
// part's letter followed by a hyphen, the value running to the next '.' or blank. Names are cut to 260
// characters, values to 64.
CSpriteTableKey SpriteKeyFromFileName(const char* fileName);

// The direction 0..7 (n, ne, e, se, s, sw, w, nw) from the first map point to the second, in sixteenths
// of a turn; equal points face east. (The units' code once called it SpriteDirectionBetween.)
int32_t DirectionFromVector(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The direction of an angle in sixteenths of a turn counter-clockwise from east, 0..16: each direction
// takes the two sixteenths around it; a boundary goes to the smaller angle's direction, except 1 (ne).
int32_t DirectionFromSixteenths(float sixteenths);

// Fills the units' slot that asks the sprite table for a key.
void FillSpriteSlots();
