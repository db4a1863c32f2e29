// Makes the generated files of the sample world under the folder given on the command line: the sound
// effects (16-bit mono PCM at 22,050 Hz, 0.1 to 0.5 s of noise, tones or chirps by their family), the
// window icon, the pictures and palettes of the display, the flag palettes, the buttons' pictures, and the
// portraits, shields and pictures of the character sheet and info panels, and the map pictures of
// provinces, and the 1066 sample's copy that imposes its options. The output is the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/sound_effects.h"
#include "imposed_scenario.h"
#include "media_files.h"
#include "pictures.h"
#include "qz2_country_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A game path ("sfx\wave\x.wav") under the root.
std::filesystem::path UnderRoot(const std::filesystem::path& root, std::string gamePath) {
  for (char& c : gamePath)
    if (c == '\\') c = '/';
  return root / gamePath;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
  return bool(out);
}

constexpr uint32_t kRate = 22050;

Bytes Wave(const std::vector<int16_t>& samples) {
  constexpr uint32_t blockAlign = 2;  // one channel of 16 bits
  const uint32_t dataLength = uint32_t(samples.size()) * blockAlign;
  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, 4 + (8 + 16) + (8 + dataLength));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);
  Put32(out, kRate);
  Put32(out, kRate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataLength);
  for (int16_t sample : samples) Put16(out, uint16_t(sample));
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// An effect by its family: combat noise bursts, event tones, interface clicks and chirps, unit chirps.
// The index varies the pitch, so that no two sound alike.
std::vector<int16_t> EffectSamples(int index, const char* gamePath) {
  const std::string name = std::string(gamePath).substr(std::string("sfx\\wave\\").size());
  enum class Family { Noise, Tone, Click, Chirp } family = Family::Chirp;
  double seconds = 0.2;
  if (StartsWith(name, "Combat_")) {
    family = Family::Noise;
    seconds = 0.3;
  } else if (StartsWith(name, "Event")) {
    family = Family::Tone;
    seconds = 0.4;
  } else if (StartsWith(name, "Even_")) {
    family = Family::Tone;
    seconds = 0.5;
  } else if (StartsWith(name, "Interface_")) {
    family = Family::Click;
    seconds = 0.1;
  }
  const size_t count = size_t(seconds * kRate);
  std::vector<int16_t> out(count);
  const double pi = 3.14159265358979323846;
  const double base = 220.0 * std::pow(2.0, (index % 12) / 12.0);
  uint32_t noise = 12345u + uint32_t(index) * 7919u;
  double phase = 0;
  double smoothed = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / kRate;
    const double progress = double(i) / double(count);
    // Rises over 5 ms and fades out to the end, so that no sound clicks.
    const double envelope = std::min(1.0, t / 0.005) * (1.0 - progress);
    double value = 0;
    switch (family) {
      case Family::Noise: {
        noise = noise * 1103515245u + 12345u;
        const double white = double((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
        smoothed += (white - smoothed) * (0.1 + 0.05 * (index % 5));
        value = smoothed * 1.5;
        break;
      }
      case Family::Tone:
        phase += 2 * pi * base / kRate;
        value = 0.6 * std::sin(phase) + 0.3 * std::sin(phase * 1.5);
        break;
      case Family::Click:
        phase += 2 * pi * (base * 4 * (1.0 - 0.5 * progress)) / kRate;
        value = std::sin(phase);
        break;
      case Family::Chirp:
        phase += 2 * pi * (base * (1.0 + progress)) / kRate;
        value = std::sin(phase);
        break;
    }
    out[i] = int16_t(std::lround(std::clamp(value * envelope, -1.0, 1.0) * 12000));
  }
  return out;
}

struct Rgb {
  uint8_t r, g, b;
};

// The window icon: a gold crown over a red shield with a gold rim, on black.
Rgb IconPixel(int x, int y) {
  const Rgb black{0, 0, 0}, gold{224, 176, 48}, red{176, 32, 32};
  const double dx = std::fabs(x + 0.5 - 16.0);
  if (y >= 11 && y <= 30) {
    const double half = y <= 21 ? 12.0 : 12.0 - (y - 21) * 1.3;
    if (dx < half) return (dx >= half - 2.0 || y <= 12) ? gold : red;
  }
  if (y >= 7 && y <= 9 && dx < 8.0) return gold;  // the crown's band
  for (int point : {9, 16, 23}) {                 // its three points
    const double tip = std::fabs(x + 0.5 - point);
    if (y >= 2 && y < 7 && tip < (y - 1) * 0.5) return gold;
  }
  return black;
}

Bytes IconBitmap() {
  constexpr int size = 32;
  constexpr uint32_t pixelBytes = size * size * 3;  // rows of 96 bytes need no padding
  Bytes out;
  PutTag(out, "BM\0\0");
  out.resize(2);
  Put32(out, 14 + 40 + pixelBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, size);
  Put32(out, size);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dots an inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y)  // bottom row first
    for (int x = 0; x < size; ++x) {
      const Rgb c = IconPixel(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: datagen <sample world folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  for (int i = 0; i < SoundEffectCount; ++i)
    ok = WriteFile(UnderRoot(root, SoundEffectFiles[i]), Wave(EffectSamples(i, SoundEffectFiles[i]))) && ok;
  ok = WriteFile(UnderRoot(root, "gfx\\icon.bmp"), IconBitmap()) && ok;
  for (const GeneratedFile& file : MakePictures()) ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeFlagPalettes()) ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeInterfacePictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeButtonPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeInterfaceButtonPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakePortraitPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeCoatOfArmsPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeArmsPictures(root))
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeCharacterSheetPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeInfoPanelPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeArmyPanelPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeProvinceMapPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeUnitPictures()) ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeFrontEndPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeMainInterfacePictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeActionPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeTraitPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeImprovementPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeSliderPictures()) ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeRealmPanelPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeProvincePanelPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeReportPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  for (const GeneratedFile& file : MakeAnswerPictures())
    ok = WriteFile(UnderRoot(root, file.gamePath), file.bytes) && ok;
  ok = MakeImposedScenario(root) && ok;
  ok = MakeQz2CountryTable(root) && ok;
  ok = MakeTutorialChapters(root) && ok;
  ok = MakeIntroClip(root) && ok;
  ok = MakeSongs(root) && ok;
  return ok ? 0 : 1;
}
