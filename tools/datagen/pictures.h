#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A file of the sample world by its game path ("gfx\dummy.bmp") and its bytes.
struct GeneratedFile {
  std::string gamePath;
  std::vector<uint8_t> bytes;
};

// The pictures and palettes the display needs from the start: the placeholder picture, the start
// picture, the active cursor and the palettes of start-up.
std::vector<GeneratedFile> MakePictures();

// The flag palettes of the country table: the green base, a top and a bottom palette for each flag
// colour db\country.csv names, and the palette start-up loads beside them.
std::vector<GeneratedFile> MakeFlagPalettes();

// The window frames (16, 8 and the tooltip's 8 pixels) with their dialogue palette, the three pictures
// of the left-hand column with its palette, and the inactive cursor.
std::vector<GeneratedFile> MakeInterfacePictures();

// The text buttons' skins "tb" (24 high) and "tbsmall" (18 high) with their palettes "tb2.bmp" and
// "tb.bmp", and the scroll lists' arrows and thumb, each with and without its shadow.
std::vector<GeneratedFile> MakeButtonPictures();

// The interface buttons' faces of four frames (round, small, wide and the five map-mode tabs), their icons
// and the empty icon, under gfx\interface\button area\.
std::vector<GeneratedFile> MakeInterfaceButtonPictures();

// The generic portraits of a man, a woman, a boy and a girl, 128 x 128 in 8 bits, with their palette
// "portraits.bmp".
std::vector<GeneratedFile> MakePortraitPictures();

// The shields of the coats of arms by tier, 128 x 128 on the green key: the county's plain, the duchy's
// under a coronet, the kingdom's under a crown.
std::vector<GeneratedFile> MakeCoatOfArmsPictures();
// The arms of every tag of db\country.csv, REBE, NONE and the land provinces' one-county tags (128 x 128
// in the palette "coa.bmp", from the flag's colours), the eastern shields, the masks in the palette
// "mask.bmp" and the quartering.
std::vector<GeneratedFile> MakeArmsPictures(const std::filesystem::path& root);

// The character sheet's parchment (752 x 716) with faint boxes where its parts stand, the loyalty boxes
// and the icons of prestige, piety and money.
std::vector<GeneratedFile> MakeCharacterSheetPictures();

// The info panels' country backgrounds (244 x 160, one for each kind of realm), the leaf ornament under
// them, the colour swatch and the direction arrow's 30 frames.
std::vector<GeneratedFile> MakeInfoPanelPictures();

// The army panel's wooden background, frame pieces, troop icons, attrition icon, chain ornament and the
// four states of a regiment row.
std::vector<GeneratedFile> MakeArmyPanelPictures();

// The map pictures of provinces and countries: castles 1..5, the harbour, the construction hammer and
// the siege tower with their palettes, the coat of arms' full size, the occupation counter's frame and
// the placeholder flag palette.
std::vector<GeneratedFile> MakeProvinceMapPictures();

// The armies and fleets on the map: soldiers of each culture group standing, marching and fighting and
// four kinds of ships, as sprite files with their pictures in the palette "units.bmp"; the flags
// (normal, exiled, retreat) with their palette, the flag pole with its palette, the units' own picture
// and a still flag.
std::vector<GeneratedFile> MakeUnitPictures();

// The front end's backgrounds (1024 x 768: start, front end, tutorial, winner, loser), its two menu
// buttons of four 200-pixel frames, 48 and 40 high, the options window's plate (404 x 240) and the radio
// button of four 16 x 16 frames on the colour key.
std::vector<GeneratedFile> MakeFrontEndPictures();

// The main interface's pictures: the top bar (780 wide) and its lengthening piece, the eight alert
// medallions, the panel header's four frames, the pause button, the two crusade banners, the selection
// markers and the move-order marker with their palettes, and the panels' plus, arrow and cash icons.
std::vector<GeneratedFile> MakeMainInterfacePictures();

// The actions window's oak background (244 x 470) with the wells of its two lists, the approval's parchment
// (244 x 170), the plates under the actions' views (244 x 240, plain and red for war) and the sixteen
// medallions of the actions (96 x 96 on the colour key).
std::vector<GeneratedFile> MakeActionPictures();

// The traits' icons: 94 frames of 32 x 32 side by side on the colour key, one plain badge a trait.
std::vector<GeneratedFile> MakeTraitPictures();
// The improvements' pictures on the province view, their buttons and the scaffold icon.
std::vector<GeneratedFile> MakeImprovementPictures();

// The horizontal slider: its step buttons (4 frames of 12 x 12), thumb (4 frames of 10 x 16), 140 x 8 track
// and the two limit markers, on the colour key.
std::vector<GeneratedFile> MakeSliderPictures();

// The realm panels: the country panel's parchment (244 x 470) and its five tabs (4 frames of 88 x 28), the
// budget panel's ledger (244 x 590), the court's sheets and post emblems, the law and advance lists' seal
// and counter (6 frames of 12 x 12), their backgrounds and information screens, the advance strip (five
// 36-pixel cells) and its overlay (2 frames of 36 x 36).
std::vector<GeneratedFile> MakeRealmPanelPictures();
// The land province panel: the estates' banners (48 x 50), the tax, loyalty and power icons (8 x 8), the
// add-power button (4 frames of 24 x 16), the panel's, levy's and siege's plates, the siege bar's frame
// (148 x 24) and the six terrain backgrounds (244 wide).
std::vector<GeneratedFile> MakeProvincePanelPictures();
// The end-of-year report's backdrop, back and forward arrows with their palettes, building symbols with
// their palette, the table's tablet pieces and the province effects' icons.
std::vector<GeneratedFile> MakeReportPictures();

// The event window's default scene and the feast of event 1001, the war score's overlay and the peace
// terms' outcome bands.
std::vector<GeneratedFile> MakeAnswerPictures();
