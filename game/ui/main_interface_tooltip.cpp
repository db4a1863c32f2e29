// The tooltip's two texts for whatever lies under the pointer: the instant text shows at once, the delayed
// text once the pointer has rested (the drawing decides when). The first thing under the pointer that
// gives a tooltip decides, from the end-of-year report over the top bar, windows, alerts and buttons down
// to the map.
#include <string>

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"

namespace {

// The longest tooltip text; anything beyond is cut.
constexpr size_t MaxTooltipText = 28671;

// Hit-test codes of HitTestMap that the map part of the tooltip tells apart.
constexpr int32_t HitNothing = 0;
constexpr int32_t HitOwnUnit = 1, HitForeignUnit = 2, HitOwnFlag = 3, HitForeignFlag = 4;
constexpr int32_t HitOwnLand = 6, HitFreeLand = 7, HitForeignLand = 8;
constexpr int32_t HitPort = 9, HitWater = 10, HitSite = 11;

std::string Answer(const std::function<std::string(CCharacter&)>& slot, CCharacter* ruler) {
  return slot && ruler ? slot(*ruler) : std::string();
}

std::string Answer(const std::function<std::string()>& slot) { return slot ? slot() : std::string(); }

bool Asks(const std::function<bool()>& slot) { return slot && slot(); }

// The map modes whose land provinces name themselves and their owners; the others keep the map bare.
bool ShowsProvinceTooltip(int32_t mode) { return mode == 0 || mode == 1 || mode == 2 || mode == 5 || mode == 6; }

bool Hits(CGraphicElement* element, const CInputPoint& m) { return element && element->HitTest(m.x, m.y); }

// The name shown for a country; a province held by nobody counts as held by the rebels.
const char* NameOf(const CCountry* country) {
  return GetCountryName(country ? country->GetCountryId() : RebelCountryId);
}

// The first text a construction site of the province gives for the point; "" when none does.
std::string SiteText(const CProvince* province, int32_t x, int32_t y) {
  const auto& text = MapHooks().constructionSiteText;
  if (!province || !text) return {};
  for (const auto& site : province->GetConstructionSites()) {
    if (!site) continue;
    std::string answer = text(*site, x, y);
    if (!answer.empty()) return answer;
  }
  return {};
}

}  // namespace

void CMainInterface::UpdateTooltip() {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  const CInputPoint m = CInputTranslator::GetMousePosition();
  instantText.clear();
  delayedText.clear();
  const int32_t code = HitTestMap(m.x, m.y);
  CScreenRoot* root = GetScreenRoot();
  CCharacter* ruler = GetRuler();

  // The open windows' texts for the point, each only where the topmost window under it has one.
  const auto windowTexts = [&] {
    if (!root) return;
    if (const char* text = root->WindowRolloverText({m.x, m.y})) instantText = text;
    if (const char* text = root->WindowSecondRolloverText({m.x, m.y})) delayedText = text;
  };
  const bool onWindow = root && root->IsPointCovered(m.x, m.y);

  const auto decide = [&] {
    // 1. The end-of-year report covers the whole screen.
    if (Asks(hooks.reportOpen)) {
      if (onWindow) {
        windowTexts();
      } else {
        if (hooks.reportInstantText) instantText = hooks.reportInstantText(m.x, m.y);
        if (hooks.reportDelayedText) delayedText = hooks.reportDelayedText(m.x, m.y);
      }
      return;
    }
    // 2.
    if (Hits(pauseButton.get(), m)) return;
    // 3.
    if (Hits(GetRulerArmsWidget(), m)) {
      instantText = Text("OUROWNCOA");
      return;
    }
    // 4.
    if (rulerPortrait && rulerPortrait->HitTest(m.x, m.y)) {
      instantText = Answer(hooks.rulerInfoText, ruler);
      return;
    }
    // 5. Nothing shows through the top bar; only its three icons have tooltips, a later one winning.
    if (Hits(topBar.get(), m)) {
      if (Hits(prestigeIcon.get(), m)) {
        instantText = std::string(Text("PRESTIGE")) + "\n" + Answer(hooks.prestigeChangeLine, ruler) + "\n" +
                      Answer(hooks.prestigeChangeText, ruler);
        delayedText = Text("PRESTIGE_DRO");
      }
      if (Hits(pietyIcon.get(), m)) {
        instantText = std::string(Text("PIETY")) + "\n" + Answer(hooks.pietyChangeLine, ruler);
        delayedText = std::string(Text("PIETY_DRO")) + "\n" + Answer(hooks.pietyChangeText, ruler);
      }
      if (Hits(moneyIcon.get(), m)) {
        instantText = Text("SCOREGOLD");
        delayedText = std::string(Text("GOLD_DRO")) + (hooks.demesneSizeText ? hooks.demesneSizeText(*this) : "");
      }
      return;
    }
    // 6.
    if (Asks(hooks.inGameMenuOpen)) return;
    // 7.
    if (Asks(CountryHooks().crusadeActive) && Hits(GetCrusadeBanner(), m)) {
      instantText = Answer(hooks.crusadeInstantText);
      delayedText = Answer(hooks.crusadeDelayedText);
      return;
    }
    // 8.
    if (onWindow) {
      windowTexts();
      return;
    }
    // 9.
    for (int32_t i = 0; i < AlertCount; ++i)
      if (Hits(alertButtons[i].get(), m)) {
        instantText = GetAlertText(i);
        return;
      }
    // 10.
    if (root && buttons) {
      const int32_t id = root->ButtonIdAt(m.x, m.y);
      if (const InterfaceButton* button = id >= 0 ? buttons->GetButton(id) : nullptr) {
        instantText = button->GetUpperText();
        delayedText = button->GetLowerText();
        return;
      }
    }
    // 11.
    if (hooks.minimapContains && hooks.minimapContains(m.x, m.y)) {
      delayedText = Text("MINIMAP_DRO");
      return;
    }
    // 12.
    if (IsOverInterface(m.x, m.y)) {
      if (CInfoPanel* panel = GetCurrentPanel()) {
        instantText = panel->RolloverText(m.x, m.y);
        delayedText = panel->SecondRolloverText(m.x, m.y);
      }
      return;
    }
    // 13. The map.
    CProvince* province = GetProvince(hoveredProvince);
    switch (code) {
      case HitOwnUnit:
      case HitForeignUnit:
      case HitOwnFlag:
      case HitForeignFlag:
        if (const CProvince* at = hoveredUnit ? hoveredUnit->GetLocation() : nullptr)
          instantText = at->GetUnits().Describe(this);
        break;
      case HitSite: {
        instantText = SiteText(province, m.x, m.y);
        // A site's picture may reach over the border: the land neighbours are asked too.
        for (int32_t i = 0; province && instantText.empty() && i < province->GetMovementNeighbourCount(); ++i) {
          const CAdjacency& record = province->GetNeighbourRecord(i);
          if (record.acrossRiver == 0) instantText = SiteText(GetProvince(int32_t(record.neighbour)), m.x, m.y);
        }
        break;
      }
      case HitOwnLand:
      case HitFreeLand:
      case HitForeignLand: {
        if (province && ShowsProvinceTooltip(CurrentMapMode())) {
          if (const CCountry* owner = province->GetOwner()) {
            const CCountry* controller = province->GetController();
            delayedText =
                "\n" + (owner == controller ? FormatPattern(Text("ROWN"), {NameOf(owner)})
                                            : FormatPattern(Text("ROWNCON"), {NameOf(owner), NameOf(controller)}));
          }
          instantText = FormatPattern(Text("RINFO"), {province->GetName()}) +
                        FormatPattern(" (%s, %s)", {GetCountryName(province->GetHomeTag(0)),
                                                    GetCountryName(province->GetHomeTag(1))});
        }
        // The hover is refreshed by the clock tick's UpdateHover, which follows at once at this same point.
        break;
      }
      case HitPort:
        if (province) {
          if (province->GetOwner() == this) province->MarkPortHovered();
          instantText = FormatPattern("%s %s", {Text("RPPORT"), province->GetName()});
        }
        break;
      case HitWater:
        if (province) instantText = province->GetName();
        break;
      case HitNothing:
        instantText = Text(hoveredProvince >= NoProvince ? "BORDER" : "TERRAINCOGNITA");
        break;
      default:  // a country marker has no tooltip
        break;
    }
  };
  decide();

  if (instantText.size() > MaxTooltipText) instantText.resize(MaxTooltipText);
  if (delayedText.size() > MaxTooltipText) delayedText.resize(MaxTooltipText);
}
