/*
 * Runs the building sites on the map: each has a sprite, a progress bar and a start and completion
 * date, and can be saved and loaded. Timer ticks reach the sites through CConstructionSiteList,
 * and a site redraws its bar when its percentage has changed. Reading a site from a save also
 * schedules the event that ends it on its completion date. The list owns the sites, and
 * FillConstructionSiteSlots lets code that holds only a CDynamicObject query and draw them.
 */
#include "map/construction_site.h"

#include <algorithm>

#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/wire_event.h"
#include "gfx/sprite.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/percent_bar.h"

namespace {

// _CQZEVT_EXPIRE_CONSTRUCTION_ (127), addressed to the site's province: the site's handle and a word
// nobody reads.
struct CExpireConstructionPayload {
  CEventHeader header;
  CObjectId site;
  uint32_t unused;
};

// The offsets given here must match the payload: the handle runs from byte 20 to 28 and the last
// word from 28 to 32, the full size.
class CExpireConstructionEvent
    : public CWireEvent<CExpireConstructionPayload, _CQZEVT_EXPIRE_CONSTRUCTION_, 32,
                        ArgAt<&CExpireConstructionPayload::site, 20>, ArgAt<&CExpireConstructionPayload::unused, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// Signed, so it is negative when the second date is the earlier one.
int32_t DaysBetween(const CDate& from, const CDate& to) { return to.ToDayNumber() - from.ToDayNumber(); }

}  // namespace

// Work starts on the day of construction, whatever the completion date. The unnamed third
// parameter is ignored.
CConstructionSite::CConstructionSite(uint32_t action, int32_t flags, int32_t, const CDate& completion,
                                     int32_t provinceId, int32_t countryId, uint32_t variant, bool success)
    : sprite_(std::make_unique<CSpriteInstance>()),
      success_(success ? 1 : 0),
      flags_(flags),
      startDate_(EventHooks().Today()),
      completionDate_(completion),
      bar_(std::make_unique<CPercentBar>(BarWidth, BarHeight, BarBorder)),
      countryId_(countryId),
      provinceId_(provinceId) {
  sprite_->SetAction(action);
  // Variant 0 leaves the sprite's own variant in place.
  if (variant != 0) sprite_->SetVariant(variant);
}

// Placeholder values for a site that Read is about to fill; the start date is today until a saved
// one replaces it.
CConstructionSite::CConstructionSite() : CConstructionSite(3, 0, 0, CDate(), 0, 0, 0, false) {}

CConstructionSite::~CConstructionSite() = default;

void CConstructionSite::SetPosition(int32_t x, int32_t y) {
  sprite_->SetPosition(x, y);
  // Puts the bar half a sprite height below the site's y, by integer division: y 100 with a height
  // of 41 gives 120. The height is taken now, so the position must be set again if the sprite
  // changes size.
  bar_->SetPosition(x, y + sprite_->GetSprite().GetHeight() / 2);
}

int32_t CConstructionSite::Draw(int32_t layer) {
  sprite_->Draw(layer);
  // Drawn after the sprite so that the bar lies on top.
  bar_->Draw(layer);
  return 0;
}

bool CConstructionSite::HitTest(int32_t x, int32_t y) {
  return bar_->MapHitTest(x, y, false) || sprite_->HitTest(x, y);
}

int32_t CConstructionSite::ProgressOn(const CDate& today) const {
  const int32_t total = DaysBetween(startDate_, completionDate_);
  // A completion date on or before the start counts as finished, which also keeps the division
  // below from dividing by zero.
  if (total <= 0) return 100;
  // Multiplies before dividing to keep the fraction, in 64 bits so that the product cannot
  // overflow. With 300 days in all and 75 gone this is 7500 / 300 = 25. The clamp covers days
  // before the start and after completion.
  const int64_t percent = int64_t(DaysBetween(startDate_, today)) * 100 / total;
  return int32_t(std::clamp<int64_t>(percent, 0, 100));
}

int CConstructionSite::HandleEvent(CQZEvent& event) {
  if (event.GetType() == _CQZEVT_TIMER_TICK_LOOP_) {
    const int32_t percent = ProgressOn(EventHooks().Today());
    // The bar is redrawn only when the whole percentage changes, not on every tick.
    if (percent != lastPercentage_) {
      bar_->DrawCountry(percent, uint32_t(countryId_));
      lastPercentage_ = percent;
    }
  }
  // The sprite receives every event, timer ticks included.
  return sprite_->HandleEvent(event);
}

// No value means the point misses the site; an empty string means it hits a site that is already
// due.
std::optional<std::string> CConstructionSite::GetTooltipText(int32_t x, int32_t y) {
  if (!HitTest(x, y)) return std::nullopt;
  const CDate today = EventHooks().Today();
  if (!completionDate_.IsAfter(today)) return std::string();
  // Whole months only: one and a half months left shows 1, and a day less than one month gives 0
  // and so the second text.
  const int32_t months = DaysBetween(today, completionDate_) / CDate::DaysPerMonth;
  if (months >= 1) return FormatPattern(TextDatabase().GetText("CONSTRUCTIONREMAIN"), {months});
  return std::string(TextDatabase().GetText("CONSTRUCTIONREMAIN2"));
}

CSaveNode* CConstructionSite::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  const CPoint at = sprite_->GetScreenPosition();
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_ACTION, new CSaveIntNode(int32_t(sprite_->GetKey().action)));
  add(KW_PROVINCE, new CSaveIntNode(provinceId_));
  add(KW_FLAGS, new CSaveIntNode(flags_));
  add(KW_STARTDATE, startDate_.Write());
  add(KW_ENDDATE, completionDate_.Write());
  add(KW_X, new CSaveIntNode(at.x));
  add(KW_Y, new CSaveIntNode(at.y));
  add(KW_TAG, MakeObjectIdNode(CObjectId(ObjectKind::Country, countryId_)));
  return block;
}

int CConstructionSite::Read(CParser& parser) {
  int32_t x = 0;
  int32_t y = 0;
  bool hasEndDate = false;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_INPUT_END) return -1;
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end == 0) break;
      else if (end < 0) return -1;
      continue;
    }
    const uint32_t key = parser.lhs.id;
    // These three have values with readers of their own, so they are handled before the check that
    // skips block values.
    if (key == KW_ID || key == KW_STARTDATE || key == KW_ENDDATE) {
      CObjectId id;
      const int answer = key == KW_ID ? ReadHandleValue(parser, id)
                                      : ReadDateValue(parser, key == KW_STARTDATE ? startDate_ : completionDate_);
      if (answer != 0) return -1;
      // Registered at once, because the event scheduled at the end carries the handle from
      // GetId().
      if (key == KW_ID) Register(id);
      hasEndDate = hasEndDate || key == KW_ENDDATE;
      continue;
    }
    const bool known = key == KW_ACTION || key == KW_LEVEL || key == KW_SUCCESS || key == KW_TAG ||
                       key == KW_PROVINCE || key == KW_FLAGS || key == KW_X || key == KW_Y;
    if (!known) {
      parser.ReportError("construction: Unexpected field");
      // Stops in the middle of the block, with the rest of it unread, unlike -1 for a failed or
      // ended input.
      return -2;
    }
    // The remaining keys take plain values, so a block under one of them is passed over and the
    // field keeps its value.
    if (OpensBlock(parser)) {
      if (SkipValue(parser) != 0) return -1;
      continue;
    }
    const char* text = parser.rhs.text;
    switch (key) {
      case KW_ACTION: sprite_->SetAction(uint32_t(StringToInt(text))); break;
      case KW_LEVEL: sprite_->SetVariant(uint32_t(StringToInt(text))); break;
      case KW_SUCCESS: success_ = parser.rhs.id == KW_YES ? 1 : 0; break;
      case KW_TAG: countryId_ = int32_t(TagToId(text)); break;
      case KW_PROVINCE: provinceId_ = StringToInt(text); break;
      case KW_FLAGS: flags_ = StringToInt(text); break;
      case KW_X: x = StringToInt(text); break;
      // Only KW_Y can get here, since the known test let no other key through.
      default: y = StringToInt(text); break;
    }
  }
  // Waits for the end of the block because x, y and the action may come in any order, and the
  // bar's place depends on the sprite's height.
  SetPosition(x, y);
  // The event is addressed to the province, so a site without a valid province or a saved end date
  // gets none. AddSite schedules nothing itself.
  if (hasEndDate && provinceId_ >= 1 && provinceId_ <= MaxProvinceId)
    ScheduleLocalEvent(std::make_unique<CExpireConstructionEvent>(CObjectId(ObjectKind::Province, provinceId_), GetId(),
                                                                  0u),
                       completionDate_);
  return 0;
}

CConstructionSiteList::CConstructionSiteList() = default;
CConstructionSiteList::~CConstructionSiteList() = default;

CConstructionSite& CConstructionSiteList::AddSite(int32_t x, int32_t y, uint32_t action, int32_t flags, int32_t unused,
                                                  const CDate& completion, int32_t provinceId, int32_t countryId,
                                                  uint32_t variant, bool success) {
  auto site =
      std::make_unique<CConstructionSite>(action, flags, unused, completion, provinceId, countryId, variant, success);
  site->SetPosition(x, y);
  sites_.push_back(std::move(site));
  // The reference stays valid as the list grows, because each site has its own allocation; it ends
  // when Remove deletes the site.
  return *sites_.back();
}

void CConstructionSiteList::Append(std::unique_ptr<CConstructionSite> site) {
  if (site) sites_.push_back(std::move(site));
}

// Deletes the site as well as unlisting it, so the caller's pointer is dead after true. A null or
// unlisted pointer answers false and changes nothing.
bool CConstructionSiteList::Remove(const CDynamicObject* site) {
  auto at = std::find_if(sites_.begin(), sites_.end(),
                         [&](const auto& held) { return static_cast<const CDynamicObject*>(held.get()) == site; });
  if (!site || at == sites_.end()) return false;
  sites_.erase(at);
  return true;
}

void CConstructionSiteList::DrawAll(int32_t layer) {
  // Sites are drawn in the order they were added, so later ones cover earlier ones.
  for (const auto& site : sites_) site->Draw(layer);
}

void CConstructionSiteList::HandleEventAll(CQZEvent& event) {
  // A handler must not add or remove sites during this loop, since that would invalidate its
  // iterators.
  for (const auto& site : sites_) site->HandleEvent(event);
}

std::optional<std::string> CConstructionSiteList::GetTooltipText(int32_t x, int32_t y) {
  // The first site hit decides: the test asks whether there is a value, so an empty text from a
  // site that is due also ends the search.
  for (const auto& site : sites_)
    if (auto text = site->GetTooltipText(x, y)) return text;
  return std::nullopt;
}

// Each slot checks the type with dynamic_cast, so an object of another kind gets a neutral answer:
// -1, false, an empty string or no drawing.
void FillConstructionSiteSlots() {
  CMapHooks& hooks = MapHooks();
  hooks.constructionSiteOwner = [](CDynamicObject* object) {
    const auto* site = dynamic_cast<CConstructionSite*>(object);
    return site ? site->GetCountryId() : -1;
  };
  hooks.constructionSiteHit = [](CDynamicObject& object, int32_t x, int32_t y) {
    auto* site = dynamic_cast<CConstructionSite*>(&object);
    return site && site->HitTest(x, y);
  };
  hooks.constructionSiteText = [](CDynamicObject& object, int32_t x, int32_t y) {
    auto* site = dynamic_cast<CConstructionSite*>(&object);
    // Here a miss and a site that is already due both become an empty string.
    return site ? site->GetTooltipText(x, y).value_or(std::string()) : std::string();
  };
  hooks.drawConstructionSite = [](CDynamicObject& object, int32_t layer) {
    if (auto* site = dynamic_cast<CConstructionSite*>(&object)) site->Draw(layer);
  };
}
