// The sprite table: one entry per sprite file of gfx\map\units, filed under the key its name carries,
// and the instances that take their looks from it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/culture.h"
#include "core/file.h"
#include "core/parser.h"
#include "gfx/cached_image.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "military/unit_hooks.h"
#include "platform/random.h"

namespace {

constexpr const char* kSpriteFolder = "gfx\\map\\units\\";
constexpr uint32_t kBucketCount = 511;
// File names and the values of their parts are cut to these lengths.
constexpr size_t kFileNameSize = 260;
constexpr size_t kPartSize = 64;

struct CSpriteTableNode {
  std::unique_ptr<CSpriteInstance> entry;
  std::unique_ptr<CSpriteTableNode> next;
};

struct CSpriteTable {
  uint32_t count = 0;
  std::array<std::unique_ptr<CSpriteTableNode>, kBucketCount> buckets;
};

CSpriteTable* g_table = nullptr;
int32_t g_liveInstances = 0;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The value of the first "<letter>-" in the lower-case name, up to the next '.' or blank; false when the
// name has no such part.
bool PartOf(const std::string& name, char letter, std::string& value) {
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] != letter || name[i + 1] != '-') continue;
    const size_t end = name.find_first_of(". ", i + 2);
    value = name.substr(i + 2, std::min(end == std::string::npos ? name.size() : end, i + 2 + kPartSize) - (i + 2));
    return true;
  }
  return false;
}

// The index of the value in the list, or the fallback.
template <size_t N>
uint32_t IndexIn(const std::string& value, const std::array<const char*, N>& names, uint32_t fallback) {
  for (size_t i = 0; i < N; ++i)
    if (value == names[i]) return uint32_t(i);
  return fallback;
}

constexpr std::array<const char*, 5> kTypes = {"army", "arab", "ledung", "kogg", "trireme"};
constexpr std::array<const char*, 3> kActions = {"idle", "walk", "fire"};
constexpr std::array<const char*, 10> kDirections = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "l", "r"};

}  // namespace

uint32_t CSpriteTableKey::Bucket() const {
  return (type + (culture + (action + (direction + variant * 4u) * 4u) * 4u) * 8u) % kBucketCount;
}

CSpriteTableKey SpriteKeyFromFileName(const char* fileName) {
  std::string name(fileName ? fileName : "");
  if (name.size() > kFileNameSize) name.resize(kFileNameSize);
  std::transform(name.begin(), name.end(), name.begin(), Folded);
  CSpriteTableKey key;
  std::string value;
  if (PartOf(name, 't', value)) key.type = IndexIn(value, kTypes, 5);
  if (PartOf(name, 'c', value)) key.culture = uint32_t(CultureIndexByName(value.c_str()));
  if (PartOf(name, 'a', value)) key.action = IndexIn(value, kActions, 3);
  if (PartOf(name, 'd', value)) key.direction = IndexIn(value, kDirections, 10);
  int variant = 0;
  if (PartOf(name, 'v', value) && std::sscanf(value.c_str(), "%d", &variant) == 1) key.variant = uint32_t(variant);
  return key;
}

// --- Instances ---

CSpriteInstance::CSpriteInstance() : CSpriteInstance(nullptr) {}

CSpriteInstance::CSpriteInstance(const char* fileName) {
  ++g_liveInstances;
  // The table is made once and kept, also when every instance has gone, until DestroySpriteTable.
  if (!g_table) LoadAllSprites();
  sprite_ = fileName ? new CSprite(fileName) : new CSprite();
  Reselect();
}

CSpriteInstance::CSpriteInstance(WithoutTable) {
  ++g_liveInstances;
  sprite_ = new CSprite();
  Reselect();
}

CSpriteInstance::~CSpriteInstance() {
  delete sprite_;
  --g_liveInstances;
}

int32_t CSpriteInstance::LiveCount() { return g_liveInstances; }

int CSpriteInstance::HandleEvent(CQZEvent& event) {
  const int answer = sprite_->HandleEvent(event);
  if (answer != HandlerAnswer::Done) return answer;
  ChooseVariant();
  return HandlerAnswer::NotHandled;
}

int CSpriteInstance::AdvanceAnimation(int32_t ticks) {
  if (!sprite_->IsAnimated()) return HandlerAnswer::NotHandled;
  sprite_->AdvanceAnimation(ticks);
  if (sprite_->deleteWhenPlayed && sprite_->playedOut) ChooseVariant();
  return HandlerAnswer::NotHandled;
}

void CSpriteInstance::ChooseVariant() {
  key_.variant = uint32_t(PresentationRandom().Next() % 5 + 1);
  Reselect();
}

int32_t CSpriteInstance::Draw(int32_t layer) { return sprite_->Draw(layer); }

void CSpriteInstance::SetPosition(int32_t x, int32_t y) { sprite_->SetPosition(x, y); }

void CSpriteInstance::SetKey(uint32_t culture, uint32_t type, uint32_t action, uint32_t direction, uint32_t variant) {
  key_ = {type, culture, action, direction, variant};
  Reselect();
}

void CSpriteInstance::SetKeyPart(uint32_t CSpriteTableKey::*part, uint32_t value) {
  key_.*part = value;
  Reselect();
}

void CSpriteInstance::Reselect() { SelectSprite(FindSpriteEntry()); }

CSpriteInstance* CSpriteInstance::FindSpriteEntry() const { return FindSpriteEntry(key_); }

CSpriteInstance* CSpriteInstance::FindSpriteEntry(const CSpriteTableKey& key) {
  if (!g_table) return nullptr;
  for (const CSpriteTableNode* node = g_table->buckets[key.Bucket()].get(); node; node = node->next.get())
    if (node->entry->key_ == key) return node->entry.get();
  return nullptr;
}

void CSpriteInstance::SelectSprite(CSpriteInstance* entry) {
  if (!entry || entry == this) return;
  CSprite& own = *sprite_;
  const CSprite& look = *entry->sprite_;
  // The picture is shared through the picture cache; one already shown is kept.
  if (own.GetImage() != look.GetImage()) own.LoadImage(std::string(look.GetFileName()).c_str());
  own.SetFrameCount(look.GetFrameCount());
  own.SetHotSpot(look.GetHotSpot().x, look.GetHotSpot().y);
  own.SetSpeed(look.speed);
  // Idle and firing looks change variant after each cycle.
  own.deleteWhenPlayed = key_.action == 0 || key_.action == 2 ? 1 : 0;
  own.SetFrame(0);
  own.RestartAnimation(look.speed);
  own.SetPalette(look.GetPalette());
  if (look.isStatic)
    own.MakeStatic();
  else
    own.MakeDynamic();
}

bool CSpriteInstance::HitTest(int32_t x, int32_t y) {
  CSprite& sprite = *sprite_;
  const int32_t width = sprite.GetWidth();
  if (width <= 50) return sprite.MapHitTest(x, y, false);
  const int32_t height = sprite.GetHeight();
  if (height <= 0) return false;
  // Wide pictures are hit in a box 50 map pixels wide, at most 70 high, around the hot spot.
  const int64_t boxHeight = std::min(height, 70);
  const CPoint hot = sprite.GetHotSpot();
  const int64_t left = int64_t(sprite.mapX) - int64_t(hot.x) * 5000 / width / 100;
  const int64_t top = int64_t(sprite.mapY) - int64_t(hot.y) * boxHeight * 100 / height / 100;
  const CPoint p = ScreenPointOfMap(left, top);
  const int32_t z = CMapCamera::GetMapZoom();
  return p.x <= x && x < p.x + (50 >> z) && p.y <= y && y < p.y + int32_t(boxHeight >> z);
}

// --- The table ---

int LoadAllSprites() {
  if (!g_table) g_table = new CSpriteTable;
  // In name order without regard to case, so that of two files with one key the same one wins
  // everywhere: the later, which goes to the head of its bucket.
  for (const std::string& name : ListMatchingFiles("gfx\\map\\units\\*.spr")) {
    auto entry = std::make_unique<CSpriteInstance>();
    entry->key_ = SpriteKeyFromFileName(name.c_str());
    {
      CParser parser((kSpriteFolder + name.substr(0, kFileNameSize)).c_str(), "r");
      entry->sprite_->ReadSpriteBlock(parser);
    }
    entry->sprite_->RestartAnimation(entry->sprite_->speed);
    std::unique_ptr<CSpriteTableNode>& head = g_table->buckets[entry->key_.Bucket()];
    head = std::make_unique<CSpriteTableNode>(CSpriteTableNode{std::move(entry), std::move(head)});
    ++g_table->count;
  }
  return 1;
}

void DestroySpriteTable() {
  CSpriteTable* table = g_table;
  g_table = nullptr;
  if (!table) return;
  // Chains are taken apart one node at a time, not by recursion through their next pointers.
  for (std::unique_ptr<CSpriteTableNode>& head : table->buckets)
    while (head) head = std::move(head->next);
  delete table;
}

uint32_t SpriteTableCount() { return g_table ? g_table->count : 0; }

// --- Directions ---

int32_t DirectionFromVector(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Screen rows grow downward: the angle runs counter-clockwise from east.
  float angle = std::atan2(float(int64_t(y0) - y1), float(int64_t(x1) - x0));
  if (angle < 0) angle += 6.2831855f;
  return DirectionFromSixteenths(angle * 2.546479f);
}

int32_t DirectionFromSixteenths(float f) {
  if (f >= 1 && f <= 3) return 1;
  if (f > 3 && f <= 5) return 0;
  if (f > 5 && f <= 7) return 7;
  if (f > 7 && f <= 9) return 6;
  if (f > 9 && f <= 11) return 5;
  if (f > 11 && f <= 13) return 4;
  if (f > 13 && f <= 15) return 3;
  return 2;
}

void FillSpriteSlots() { UnitHooks().hasSprite = CSpriteInstance::HasSprite; }
