#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/named_object.h"
#include "core/registry.h"
#include "core/saveable.h"

class CParser;
class CPercentBar;
class CQZEvent;
class CSpriteInstance;

// The building that stands on the map while an improvement is built in a province: a sprite with a
// progress bar under it that fills from the start date to the completion date, in the colour of the
// building country, and a tooltip with the months that remain.
class CConstructionSite : public CNamedObject, public CDynamicObject, public CSaveable {
public:
  static constexpr int32_t BarWidth = 44;
  static constexpr int32_t BarHeight = 7;
  static constexpr int32_t BarBorder = 2;

  // The start date is today's. The sprite takes the action, and the variant when it is not 0.
  CConstructionSite(uint32_t action, int32_t flags, int32_t unused, const CDate& completion, int32_t provinceId,
                    int32_t countryId, uint32_t variant, bool success);
  // An empty site for Read.
  CConstructionSite();
  ~CConstructionSite() override;

  // The sprite at (x, y), the bar under it at half the sprite's height.
  void SetPosition(int32_t x, int32_t y);
  // The sprite, then the bar.
  int32_t Draw(int32_t layer);
  // On the bar or on the sprite.
  bool HitTest(int32_t x, int32_t y);
  // The tick loop moves the bar to the progress of today; every event then goes to the sprite.
  int HandleEvent(CQZEvent& event) override;
  // None off the site; otherwise the months of building that remain, the "within the month" text under
  // one month, and "" once the completion date has come.
  std::optional<std::string> GetTooltipText(int32_t x, int32_t y);

  // The saved-game block: id, action, province, flags, startdate, enddate, x, y, tag.
  CSaveNode* Write() const override;
  // The block after its "{": 0 at its "}" (taken), -1 when the input ends first, -2 at a key it does not
  // know (reported, the rest left unread). Only a block read whole for a province 1..1003 with an end
  // date posts the expiry of the site to its province, on this machine only.
  int Read(CParser& parser);

  // 100 x elapsed / total days, 30-day months; a site that ends where it starts is done.
  int32_t ProgressOn(const CDate& today) const;

  int32_t GetProvinceId() const { return provinceId_; }
  int32_t GetCountryId() const { return countryId_; }
  int32_t GetFlags() const { return flags_; }
  bool IsSuccess() const { return success_ != 0; }
  int32_t GetLastPercentage() const { return lastPercentage_; }
  const CDate& GetStartDate() const { return startDate_; }
  const CDate& GetCompletionDate() const { return completionDate_; }
  CSpriteInstance& GetSprite() const { return *sprite_; }
  CPercentBar& GetBar() const { return *bar_; }

private:
  std::unique_ptr<CSpriteInstance> sprite_;
  uint8_t success_ = 0;
  int32_t flags_ = 0;
  int32_t lastPercentage_ = -1;
  CDate startDate_;
  CDate completionDate_;
  std::unique_ptr<CPercentBar> bar_;
  int32_t countryId_ = 0;
  int32_t provinceId_ = 0;
};

// A province's construction sites, in the order they were added; the list owns them.
class CConstructionSiteList {
public:
  using Sites = std::vector<std::unique_ptr<CConstructionSite>>;

  CConstructionSiteList();
  ~CConstructionSiteList();
  CConstructionSiteList(const CConstructionSiteList&) = delete;
  CConstructionSiteList& operator=(const CConstructionSiteList&) = delete;

  // Makes a site with the constructor's values, puts it at (x, y) and appends it.
  CConstructionSite& AddSite(int32_t x, int32_t y, uint32_t action, int32_t flags, int32_t unused,
                             const CDate& completion, int32_t provinceId, int32_t countryId, uint32_t variant,
                             bool success);
  // Appends a site made elsewhere (one read from a saved game); null is ignored.
  void Append(std::unique_ptr<CConstructionSite> site);
  // Removes and deletes the site; false when the list does not hold it.
  bool Remove(const CDynamicObject* site);

  void DrawAll(int32_t layer);
  void HandleEventAll(CQZEvent& event);
  // The tooltip of the first site, in list order, that answers one.
  std::optional<std::string> GetTooltipText(int32_t x, int32_t y);

  int32_t Count() const { return int32_t(sites_.size()); }
  bool IsEmpty() const { return sites_.empty(); }
  Sites::const_iterator begin() const { return sites_.begin(); }
  Sites::const_iterator end() const { return sites_.end(); }

private:
  Sites sites_;
};

// Fills the map's construction-site slots (owner, hit test, tooltip, drawing) with the sites' own.
void FillConstructionSiteSlots();
