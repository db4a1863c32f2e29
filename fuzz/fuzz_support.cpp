#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/date.h"
#include "core/keyword_table.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "core/logs.h"
#include "gfx/display_manager.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
  fs::path root;  // holds the game folder and nothing else
  fs::path game;
  std::string gameText;

  Folders() {
    std::string pattern = (fs::temp_directory_path() / "vordane-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) FuzzFailure("a temporary folder can be made", __FILE__, __LINE__);
    root = pattern;
    game = root / "game";
    gameText = game.string();
    fs::create_directory(game);
    fs::current_path(game);
    InitPlatform(PlatformKind::Null);
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
    BuildKeywordDictionary();
  }
  ~Folders() {
    std::error_code ec;
    fs::current_path(root.parent_path(), ec);
    fs::remove_all(root, ec);
  }
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

}  // namespace

FuzzRun::FuzzRun() { TheFolders(); }

FuzzRun::~FuzzRun() {
  const Folders& folders = TheFolders();
  CloseLogs();
  NullPlatformMessageBox().ResetRecord();
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.game)) fs::remove_all(entry.path());
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.root))
    if (entry.path() != folders.game)
      FuzzFailure(("nothing is written outside the game folder: " + entry.path().string()).c_str(), __FILE__, __LINE__);
  // A reader must not leave the game folder as the current directory either.
  FUZZ_CHECK(fs::current_path() == folders.game);
}

void FuzzRun::Write(const std::string& relative, std::string_view bytes) const {
  const fs::path full = TheFolders().game / relative;
  fs::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string FuzzRun::Read(const std::string& relative) const {
  std::ifstream in(TheFolders().game / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool FuzzRun::Exists(const std::string& relative) const { return fs::exists(TheFolders().game / relative); }

const std::string& FuzzRun::GameFolder() { return TheFolders().gameText; }

void FuzzFailure(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n%s:%d: broken promise: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

std::string FileCharacters(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
  if (!little && !big) return std::string(bytes);
  std::string characters;
  for (size_t at = 2; at + 1 < bytes.size(); at += 2) characters += bytes[at + (big ? 1 : 0)];
  return characters;
}

void StartEventRun(CDate& today) {
  EventHooks() = CEventHooks();
  GetScheduler().Clear();
  ResetIdRegistries(NullObjectId, 0);
  today = CDate(0, 0, 1066);
  EventHooks().today = [&today] { return today; };
}

void StartDisplayOnce() {
  static NullWindow window;
  static CDisplayManager* const manager = [] {
    auto* made = new CDisplayManager(true, &window);
    CDisplayManager::SetMode(64, 48, 16, true);
    return made;
  }();
  (void)manager;
}

std::string EightBitPicture(int32_t width, int32_t height, std::string_view pixels) {
  const auto put = [](std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
  };
  std::string out = "BM";
  const uint32_t offset = 14 + 40 + 1024;
  put(out, offset + uint32_t(pixels.size()), 4);
  put(out, 0, 4);
  put(out, offset, 4);
  put(out, 40, 4);
  put(out, uint32_t(width), 4);
  put(out, uint32_t(height), 4);
  put(out, 1, 2);
  put(out, 8, 2);
  for (int i = 0; i < 6; ++i) put(out, 0, 4);
  out.append(1024, '\0');
  out.append(pixels);
  return out;
}
