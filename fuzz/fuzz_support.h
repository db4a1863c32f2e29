#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What every fuzz target shares. A target is one file, <name>_fuzz.cpp, whose LLVMFuzzerTestOneInput
// runs one input from start to end inside a FuzzRun. The same file is built twice: with libFuzzer
// (VORDANE_FUZZ=ON), one program per target, and into the test build's one replay program beside
// every other target (replay_main.cpp), which feeds it its corpus.

// In the replay program the build names each file's target (VORDANE_FUZZ_TARGET), and its
// LLVMFuzzerTestOneInput becomes FuzzTarget_<name>, so that the targets link together.
#ifdef VORDANE_FUZZ_TARGET
#define VORDANE_FUZZ_JOIN(a, b) a##b
#define VORDANE_FUZZ_ENTRY(a, b) VORDANE_FUZZ_JOIN(a, b)
#define LLVMFuzzerTestOneInput VORDANE_FUZZ_ENTRY(FuzzTarget_, VORDANE_FUZZ_TARGET)
#endif

// A target's set-up once per process, in a run of its own: libFuzzer makes it before it times the inputs
// (LLVMFuzzerInitialize); the replay program, which times nothing, leaves it to the first input.
#ifdef VORDANE_FUZZ_TARGET
#define VORDANE_FUZZ_SET_UP_FIRST(setUp)
#else
#define VORDANE_FUZZ_SET_UP_FIRST(setUp)                  \
  extern "C" int LLVMFuzzerInitialize(int*, char***) { \
    const FuzzRun run;                                   \
    setUp();                                             \
    return 0;                                            \
  }
#endif

// One input's run. The first run of the process makes a fresh folder under the system's temporary
// folder with the game folder inside it, makes the game folder the current directory, chooses the null
// platform with its critical-error box answering Ignore and builds the keyword dictionary. At the end
// of every run the logs are closed, everything in the game folder is removed, and the folder around it
// must hold nothing but the game folder: no reader writes outside it.
class FuzzRun {
public:
  FuzzRun();
  ~FuzzRun();
  FuzzRun(const FuzzRun&) = delete;
  FuzzRun& operator=(const FuzzRun&) = delete;

  // Files of the game folder by relative Linux path; folders are made as needed.
  void Write(const std::string& relative, std::string_view bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The game folder's absolute path.
  static const std::string& GameFolder();
};

// The characters a text reader sees in a file: nothing of a file shorter than its mark, the low byte of
// each whole 16-bit unit behind a mark FF FE or FE FF, else every byte.
std::string FileCharacters(std::string_view bytes);

// An 8-bit bitmap file of the size with an all-black palette; pixels holds its rows bottom-up, each
// width bytes.
std::string EightBitPicture(int32_t width, int32_t height, std::string_view pixels);

class CDate;

// A clean event system for a run: empty hooks, an empty scheduler and fresh handle registries, with the
// game's date read from `today`, which the caller keeps and moves.
void StartEventRun(CDate& today);

// The display of every run: a small window on the null platform, made once.
void StartDisplayOnce();

// Reports a broken promise of the reader with the input's bytes kept by libFuzzer (or the replayed
// file named), and aborts.
[[noreturn]] void FuzzFailure(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFailure(#condition, __FILE__, __LINE__))

// Takes an input apart front to back; past its end every number is 0 and every span empty.
class FuzzBytes {
public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() {
    const uint16_t low = Byte();
    return uint16_t(low | Byte() << 8);
  }
  // At most count bytes.
  std::string_view Take(size_t count) {
    const size_t n = count < size_ - at_ ? count : size_ - at_;
    const std::string_view bytes(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return bytes;
  }
  std::string_view Rest() { return Take(size_ - at_); }
  bool Empty() const { return at_ == size_; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
