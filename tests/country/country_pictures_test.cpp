// The pictures of countries on the map: the owner's arms at his capital, the counter that marks a
// province held by a foreign controller, and the flag and counter every new country takes.

#include <gtest/gtest.h>

#include <cstring>

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/coat_of_arms.h"
#include "country/country_pictures.h"
#include "country/country_startup.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/sprite.h"
#include "map/map_modes.h"
#include "map/province_pictures.h"
#include "realm_world.h"
#include "support/map_pictures.h"

namespace {
namespace country_pictures_test {

namespace {

using namespace map_pictures;

constexpr Rgb OtherShield{40, 200, 120};

class CountryPictures : public RealmWorld {
protected:
  CountryPictures() {
    WriteProvincePictures(dir);
    for (const char* shield : {"county", "duchy", "kingdom"})
      dir.Write(std::string("gfx/coa/") + shield + ".bmp", Picture24(128, 128, [](int, int) { return ShieldColour; }));
    // The underlay covers all but the top rows, the overlay the left quarter.
    dir.Write("gfx/interface/control_underlay.bmp",
              Picture24(64, 64, [](int, int y) { return y < 8 ? Key : UnderlayColour; }));
    dir.Write("gfx/interface/control_overlay.bmp",
              Picture24(64, 64, [](int x, int) { return x < 16 ? OverlayColour : Key; }));
    dir.Write("gfx/map/flag_8bit.bmp", Strip(31, [](int) { return uint8_t(2); }));
    LoadCoatOfArmsPictures();
    // Champagne's marker stands in sight of Paris.
    GetProvince(102)->SetBoundingBox({3180, 2280, 3220, 2320});
    ReadProvinceRows();
    Populate();
    fran->capital = 101;
    FillCountryPictureSlots();
    for (int32_t option = 0; option < 5; ++option) SetMapOption(option, 1);
    for (int32_t id : {101, 102}) {
      GetProvince(id)->SetDetails(true);
      GetProvince(id)->SetVisible(true);
    }
    paris = GetProvince(101)->GetTownPosition();
    marker = GetProvince(102)->GetManufactoryPosition();
    Screen::Clear();
  }
  ~CountryPictures() override {
    Depopulate();
    FreeProvinceArray();  // the provinces' pictures go before the display
    FreeCoatOfArmsPictures();
  }

  Screen screen{3160, 2369};
  CPoint paris;
  CPoint marker;
};

TEST_F(CountryPictures, TheArmsAreComposedOnceForEachRuler) {
  CProvince* capital = GetProvince(101);
  capital->DrawDetails(2);
  EXPECT_EQ(Screen::At(paris.x, paris.y), Colour16(ShieldColour));
  EXPECT_EQ(capital->GetArmsRulerKey(), king->GetId().id);
  EXPECT_EQ(capital->GetArmsOwnerKey(), realm::FRAN);

  // The shared shield changes; the arms already composed for the king stay as they were.
  CPictureCache::Find(CCoatOfArmsWidget::KingdomShield)->Fill(Colour16(OtherShield));
  Screen::Clear();
  capital->DrawDetails(2);
  EXPECT_EQ(Screen::At(paris.x, paris.y), Colour16(ShieldColour));

  // A new ruler's arms are composed anew, and shaded under the fog of war.
  fran->SetRulerRecord(courtier);
  capital->SetVisible(false);
  capital->DrawDetails(2);
  EXPECT_EQ(Screen::At(paris.x, paris.y), Colour16(OtherShield, true));
  EXPECT_EQ(capital->GetArmsRulerKey(), courtier->GetId().id);

  // Without the switch, or away from the capital, no arms and no key.
  const struct Case {
    uint8_t armsSwitch;
    uint32_t capitalId;
  } cases[] = {{0, 101}, {1, 102}};
  for (const Case& c : cases) {
    SetMapOption(ArmsOption, c.armsSwitch);
    fran->capital = c.capitalId;
    Screen::Clear();
    capital->DrawDetails(2);
    EXPECT_EQ(Screen::At(paris.x, paris.y), 0) << int(c.armsSwitch) << " " << c.capitalId;
    EXPECT_EQ(capital->GetArmsRulerKey(), 0u);
    EXPECT_EQ(capital->GetArmsOwnerKey(), 0u);
  }
}

TEST_F(CountryPictures, TheCounterIsItsFrameOverTheArmsPlace) {
  norm->RebuildCounterImage();
  ASSERT_TRUE(norm->counterImage);
  CImageBase* counter = norm->counterImage->GetImage();
  ASSERT_EQ(counter->GetWidth(), 64);
  ASSERT_EQ(counter->GetHeight(), 64);
  const uint16_t key = uint16_t(CDisplayManager::GetColourKey());
  EXPECT_EQ(PixelOf(*counter, 4, 4), Colour16(OverlayColour));
  EXPECT_EQ(PixelOf(*counter, 4, 40), Colour16(OverlayColour));
  EXPECT_EQ(PixelOf(*counter, 40, 40), Colour16(UnderlayColour));
  EXPECT_EQ(PixelOf(*counter, 40, 4), key) << "what no layer covers lets the map show through";

  // A rebuild draws the counter afresh: what was painted over the old one is gone.
  SetPixelOf(*counter, 40, 40, Colour16(OtherShield));
  norm->RebuildCounterImage();
  ASSERT_TRUE(norm->counterImage);
  EXPECT_EQ(PixelOf(*norm->counterImage->GetImage(), 40, 40), Colour16(UnderlayColour));
}

TEST_F(CountryPictures, AForeignControllerMarksTheProvinceWithItsCounter) {
  norm->RebuildCounterImage();
  CProvince* champagne = GetProvince(102);
  const struct Case {
    CCountry* controller;
    bool visible;
    uint16_t shown;
  } cases[] = {
      {fran, true, 0},                                // the owner holds it
      {norm, true, Colour16(UnderlayColour)},         // the counter's centre
      {norm, false, Colour16(UnderlayColour, true)},  // under the fog of war
      {flan, true, 0},                                // a controller without a counter
  };
  for (const Case& c : cases) {
    champagne->LinkController(c.controller);
    champagne->SetVisible(c.visible);
    Screen::Clear();
    champagne->DrawDetails(2);
    EXPECT_EQ(Screen::At(marker.x, marker.y), c.shown) << c.controller->GetCountryId() << " " << c.visible;
  }
  champagne->LinkController(fran);
}

TEST_F(CountryPictures, NewCountriesTakeTheirFlagAndCounter) {
  // The country subsystem fills the slots where the program starts.
  CountryHooks() = CCountryHooks();
  FillCountrySlots();
  EXPECT_TRUE(CountryHooks().loadMapFlag);
  EXPECT_TRUE(CountryHooks().rebuildCounterImage);
  ShellHooks() = CShellHooks();
  GameHooks() = CGameHooks();

  constexpr uint32_t Bour = 1041, Saxo = 1182;
  uint32_t& bourColour = const_cast<CCountryTag*>(GetCountryTag(Bour))->flag.colours[5];
  uint32_t& saxoColour = const_cast<CCountryTag*>(GetCountryTag(Saxo))->flag.colours[5];
  const uint32_t kept[2] = {bourColour, saxoColour};
  bourColour = 0x00102030u + Bour;
  saxoColour = 0x00102030u + Saxo;
  CreateCountry(Bour);
  CCountry* bour = Countries[Bour];
  ASSERT_TRUE(bour);
  made.push_back(bour);
  ASSERT_TRUE(bour->mapFlag);
  EXPECT_STREQ(bour->mapFlag->GetFileName(), "gfx\\map\\flag_8bit.bmp");
  EXPECT_EQ(bour->mapFlag->GetFrameCount(), 31);
  // Drawn in the colours of its tag's flag.
  const auto colour5 = [&] {
    bour->mapFlag->Draw(0);
    uint32_t value;
    std::memcpy(&value, &bour->mapFlag->GetPalette()->colours[5], sizeof value);
    return value;
  };
  EXPECT_EQ(colour5(), 0x00102030u + Bour);
  ASSERT_TRUE(bour->counterImage);
  EXPECT_EQ(bour->counterImage->GetImage()->GetWidth(), 64);

  // After a change of tag the flag is drawn in the new tag's colours.
  bour->SetTag(IdToTag(Saxo));
  EXPECT_EQ(colour5(), 0x00102030u + Saxo);
  bourColour = kept[0];
  saxoColour = kept[1];
}

}  // namespace

}  // namespace country_pictures_test
}  // namespace
