/*
 * Gives each fuzz input a throwaway game folder and puts that folder back afterwards. The folder,
 * the null platform and the keyword dictionary are made by the first caller and shared by the
 * whole process through function-local statics. When a run ends, the folder is either emptied or,
 * if a world was kept in it, repaired from the entries that inotify reported as changed. The
 * remaining helpers report failures, reset the event system, make the display and build or decode
 * file bytes.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/date.h"
#include "core/keyword_table.h"
#include "core/logs.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "gfx/display_manager.h"
#include "kept_world.h"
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

// The world kept in the game folder (KeepFuzzWorld), with a watch on each of its folders.
struct KeptWorld {
  fs::path source;
  int notify = -1;
  std::map<int, fs::path> folders;  // by watch: the folder relative to the game folder

  void Watch(const fs::path& relative) {
    constexpr uint32_t changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    const int watch = inotify_add_watch(notify, (TheFolders().game / relative).c_str(), changes);
    if (watch < 0) FuzzFailure("the kept world's folders can be watched", __FILE__, __LINE__);
    folders[watch] = relative;
  }
  // Watches the folder and every folder under it.
  void WatchTree(const fs::path& relative) {
    // An inotify watch covers only a folder's direct entries, so each subfolder needs one of its
    // own.
    Watch(relative);
    const fs::path full = TheFolders().game / relative;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(full))
      if (entry.is_directory() && !entry.is_symlink()) Watch(fs::relative(entry.path(), TheFolders().game));
  }
  // The entries the watches saw change since the last call, relative to the game folder; false when
  // the queue overflowed and anything may have.
  bool Changed(std::set<fs::path>& changed) {
    alignas(inotify_event) char buffer[64 * 1024];
    bool complete = true;
    for (;;) {
      const ssize_t length = read(notify, buffer, sizeof buffer);
      if (length <= 0) return complete;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: the 16-byte header is followed by len bytes of name, so one with
        // len 16 moves at by 32.
        at += ssize_t(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) complete = false;
        const auto folder = folders.find(event->wd);
        if (event->mask & IN_IGNORED) {
          if (folder != folders.end()) folders.erase(folder);
          continue;
        }
        if (folder != folders.end() && event->len > 0) changed.insert(folder->second / event->name);
      }
    }
  }
  // Puts the entry back as the world has it: the world's copy, or nothing.
  void Restore(const fs::path& relative) {
    const fs::path full = TheFolders().game / relative, original = source / relative;
    std::error_code ec;
    fs::remove_all(full, ec);
    // An entry the world lacks is one the run made, and removing it was enough. A folder made by
    // the run has no watch, but its parent's watch names it and it goes whole.
    if (!fs::exists(original)) return;
    fs::copy(original, full, fs::copy_options::recursive);
    // The copy is a new folder, and the watches on the removed one ended with it.
    if (fs::is_directory(full)) WatchTree(relative);
  }
  void Restore() {
    std::set<fs::path> changed;
    if (!Changed(changed)) {
      // Too much happened to tell: the whole world anew.
      for (const fs::directory_entry& entry : fs::directory_iterator(TheFolders().game))
        changed.insert(fs::relative(entry.path(), TheFolders().game));
      // The game folder's entries bring in what must go, the world's entries what may be missing.
      for (const fs::directory_entry& entry : fs::directory_iterator(source)) changed.insert(entry.path().filename());
    }
    if (changed.empty()) return;
    // A folder before what it holds, which goes with it.
    const fs::path* outer = nullptr;
    for (const fs::path& relative : changed) {
      if (outer && std::mismatch(outer->begin(), outer->end(), relative.begin(), relative.end()).first == outer->end())
        continue;
      Restore(relative);
      outer = &relative;
    }
    // What the restoring itself did.
    std::set<fs::path> own;
    // Reading these events empties the queue; left there, they would make the next run restore the
    // same entries again.
    Changed(own);
  }
};

// Null until KeepFuzzWorld fills it, which is how the end of a run chooses between emptying and
// restoring.
std::unique_ptr<KeptWorld>& TheKeptWorld() {
  static std::unique_ptr<KeptWorld> world;
  return world;
}

}  // namespace

FuzzRun::FuzzRun() { TheFolders(); }

FuzzRun::~FuzzRun() {
  const Folders& folders = TheFolders();
  CloseLogs();
  NullPlatformMessageBox().ResetRecord();
  if (const std::unique_ptr<KeptWorld>& world = TheKeptWorld())
    world->Restore();
  else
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
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // reader opens it.
  std::ofstream(full, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A missing file reads as an empty string, just like an empty one; Exists tells them apart.
std::string FuzzRun::Read(const std::string& relative) const {
  std::ifstream in(TheFolders().game / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool FuzzRun::Exists(const std::string& relative) const { return fs::exists(TheFolders().game / relative); }

const std::string& FuzzRun::GameFolder() { return TheFolders().gameText; }

void KeepFuzzWorld(const std::string& world) {
  std::unique_ptr<KeptWorld>& kept = TheKeptWorld();
  if (kept) {
    FUZZ_CHECK(kept->source == fs::path(world));
    return;
  }
  kept = std::make_unique<KeptWorld>();
  kept->source = world;
  kept->notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (kept->notify < 0) FuzzFailure("inotify is there", __FILE__, __LINE__);
  // What the run wrote before this call goes as usual.
  for (const fs::directory_entry& entry : fs::directory_iterator(TheFolders().game)) fs::remove_all(entry.path());
  fs::copy(world, TheFolders().game, fs::copy_options::recursive);
  // Watching starts after the copy, so the copying itself does not count as a change.
  kept->WatchTree(fs::path());
}

void FuzzFailure(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n%s:%d: broken promise: %s\n", file, line, what);
  std::fflush(stderr);
  // abort runs no destructors, so the temporary folder of a failed run stays on disk.
  std::abort();
}

std::string FileCharacters(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
  if (!little && !big) return std::string(bytes);
  std::string characters;
  // FF FE 41 00 42 gives A: the low byte comes first, and the odd byte at the end has no partner
  // and is dropped.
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
  // 14 bytes of file header, 40 of picture header and 256 palette entries of 4 bytes: pixels start
  // at 1078, so 8 of them make a file of 1086.
  const uint32_t offset = 14 + 40 + 1024;
  put(out, offset + uint32_t(pixels.size()), 4);
  put(out, 0, 4);
  put(out, offset, 4);
  put(out, 40, 4);
  put(out, uint32_t(width), 4);
  put(out, uint32_t(height), 4);
  put(out, 1, 2);
  put(out, 8, 2);
  // Six zero fields of 4 bytes complete the 40-byte picture header after the 16 bytes above; zero
  // compression means plain pixels, and zero colours used means all 256.
  for (int i = 0; i < 6; ++i) put(out, 0, 4);
  out.append(1024, '\0');
  out.append(pixels);
  return out;
}
