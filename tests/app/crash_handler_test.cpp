// The crash log. Each crash happens in a child: the test binary run again with one test that installs
// the handler and crashes on purpose, in a folder of its own.

#include "app/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {
namespace crash_handler_test {

namespace fs = std::filesystem;

namespace {

// Carries the crash kind from the parent to the child. An ordinary run of the binary leaves it
// unset, so the crashing test skips itself there.
constexpr const char* KindVariable = "VORDANE_CRASH_KIND";

// Volatile, so the compiler must read it at each level and can't treat the recursion below as
// endless.
volatile int g_keepGoing = 1;
// Read and written at run time, so the optimiser neither folds the bad address into the access nor drops a
// quotient nobody uses (a division is no side effect to it).
volatile uintptr_t g_badAddress = 0x10;
volatile int g_sink = 0;

// Without inlining each crash keeps a stack frame of its own. With the sanitizers off in these
// functions the bad access or division reaches the processor and comes back as a signal, instead
// of being reported first.
#define CRASH_FUNCTION __attribute__((noinline, no_sanitize_address, no_sanitize_undefined))

CRASH_FUNCTION void ReadAt(uintptr_t address) {
  volatile int value = *reinterpret_cast<volatile int*>(address);
  (void)value;
}
CRASH_FUNCTION void WriteAt(uintptr_t address) { *reinterpret_cast<volatile int*>(address) = 1; }
// The divisor is volatile so that the compiler can't see a constant zero. On x86 the division then
// traps and arrives as SIGFPE.
CRASH_FUNCTION int Divide(int a) {
  volatile int zero = 0;
  return a / zero;
}
// The addition after the call keeps this from becoming a loop by tail call, and the volatile pad
// takes at least 512 bytes a level. A stack of 8 MiB, for example, is gone within 16384 levels,
// long before depth could overflow.
CRASH_FUNCTION int Recurse(int depth) {
  volatile char pad[512];
  pad[0] = char(depth);
  return g_keepGoing ? Recurse(depth + 1) + pad[0] : pad[0];
}

// An exitCode of -1 means that the child was never started or could not be waited for.
struct CChild {
  int exitCode = -1;
  std::string log;
  std::string err;
};

// A file that can't be opened reads as empty, so a crash that left no log fails at the caller's
// checks on the text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test binary again, in the folder, crashing as told; its stderr kept in the folder.
CChild RunCrashingChild(const std::string& kind, const fs::path& folder) {
  char self[4096];
  // readlink writes no terminator, so one byte is held back for the one added below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The inherited ASAN_OPTIONS must go, since a second entry of the same name might be ignored.
    // GTEST_ settings such as sharding could keep the child from running its one test.
    if (entry.rfind("ASAN_OPTIONS=", 0) != 0 && entry.rfind("GTEST_", 0) != 0) env.push_back(entry);
  }
  env.push_back(std::string(KindVariable) + "=" + kind);
  // The sanitizer leaves the crash signals to the handler under test.
  env.push_back(
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0:"
      "allow_user_segv_handler=1:use_sigaltstack=0");
  // These pointers lead into the strings of env, so they are taken only after its last push_back:
  // growing the vector would move the strings.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=CrashChild.CrashesOnPurpose";
  char* argv[] = {self, filter.data(), nullptr};
  // Built before the fork, so the child only makes plain system calls between fork and execve and
  // allocates nothing.
  const std::string dir = folder.string(), errName = (folder / "stderr.txt").string();

  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    // The error file is opened before chdir, so a relative path still works. The statuses 126 and
    // 127 differ from the 255 that the tests expect, which keeps a failed start from passing as a
    // handled crash.
    if (err < 0 || null < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(null, 1);
    dup2(err, 2);
    execve(self, argv, envp.data());
    _exit(127);
  }
  CChild child;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return child;
  // A child killed by a signal gives 1000 plus its number, 1011 for SIGSEGV, which can't be
  // mistaken for an exit status of 0 to 255.
  child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  child.log = ReadAll(folder / "exceptions.log");
  child.err = ReadAll(errName);
  return child;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Runs only as the child of the tests below.
TEST(CrashChild, CrashesOnPurpose) {
  const char* kind = std::getenv(KindVariable);
  if (!kind) GTEST_SKIP() << "started by the crash tests only";
  InstallCrashHandler("Solvane");
  const std::string k = kind;
  if (k == "read") ReadAt(g_badAddress);
  if (k == "write") WriteAt(g_badAddress);
  if (k == "divide") g_sink = Divide(7);
  if (k == "abort") std::abort();
  if (k == "recursion") g_sink = Recurse(0);
  // Reached when the kind is unknown or the crash returned. The child then ends with the test
  // runner's failure status, not 255.
  FAIL() << "no crash for " << k;
}

TEST(CrashLog, EachCrashLeavesItsRecordAndEndsWith255) {
  const struct {
    const char* kind;
    const char* headerEnd;
  } cases[] = {
      {"read", ": ACCESS VIOLATION  read attempt to address 0x00000010 \n"},
      {"write", ": ACCESS VIOLATION  write attempt to address 0x00000010 \n"},
      {"divide", ": INT DIVIDE BY ZERO \n"},
      {"abort", ": <unkown exception> \n"},
      {"recursion", ": STACK OVERFLOW \n"},
  };
  // The group captures the eight digits of the code, which the abort case compares below.
  const std::regex header(R"(^######## EXCEPTION: 0x([0-9A-F]{8}) at address: 0x[0-9A-F]{8,16}: [^\n]*\n)");
  const std::regex date(R"(\n\d\d/\d\d/\d\d \d\d:\d\d:\d\d\n)");
  const std::regex frame(R"(\n[^\n(\[]+(\([^\n)]*\))?\[0x[0-9a-f]+\]\n)");
  for (const auto& c : cases) {
    // A new folder for each kind, so the log holds the record of that crash alone.
    TempDir dir;
    const CChild child = RunCrashingChild(c.kind, dir.Path());
    EXPECT_EQ(child.exitCode, 255) << c.kind << "\n" << child.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(child.log, m, header)) << c.kind << ": " << child.log;
    EXPECT_TRUE(EndsWith(m.str(0), c.headerEnd)) << m.str(0);
    if (std::string(c.kind) == "abort") {
      // An abort has no exception code of its own here: the record carries the signal number, 6
      // for SIGABRT.
      EXPECT_EQ(m.str(1), "00000006");
    }
    EXPECT_TRUE(std::regex_search(child.log, date)) << child.log;
    // A frame reads "program(symbol+offset)[0x...]", or "program[0x...]" where the program is linked
    // without its symbols in the dynamic table (the sanitizer build's static test programs).
    EXPECT_TRUE(std::regex_search(child.log, frame)) << "no frames: " << child.log;
    EXPECT_TRUE(EndsWith(child.log, "\n\n")) << child.log;
    // The null platform's box is the text on stderr.
    EXPECT_NE(child.err.find("Fatal Error!\n*** Unhandled Exception Detected!\n   Address: 0x"), std::string::npos)
        << child.err;
    // No logs/ folder: no crash folder either.
    EXPECT_FALSE(fs::exists(dir.Path() / "logs")) << c.kind;
  }
}

// The log starts at exactly 1 MiB (1048576 bytes), which already counts as full. It must take the
// place of the older .old file, and the new record must open a new log.
TEST(CrashLog, AFullLogRotatesAndTheLogsFolderIsCopied) {
  TempDir dir;
  dir.Write("exceptions.log", std::string(1048576, 'x'));
  dir.Write("exceptions.log.old", "older");
  dir.Write("logs/game.log", "alpha");
  dir.Write("logs/NET.LOG", "beta");
  dir.Write("logs/notes.txt", "gamma");
  const CChild child = RunCrashingChild("read", dir.Path());
  EXPECT_EQ(child.exitCode, 255) << child.err;
  EXPECT_EQ(child.log.rfind("######## EXCEPTION: 0xC0000005", 0), 0u) << child.log.substr(0, 80);
  // The size tells the rotated log from the five bytes of "older" that stood here before.
  EXPECT_EQ(fs::file_size(dir.Path() / "exceptions.log.old"), 1048576u);

  std::vector<fs::path> crashes;
  for (const auto& entry : fs::directory_iterator(dir.Path() / "logs"))
    if (entry.is_directory()) crashes.push_back(entry.path());
  ASSERT_EQ(crashes.size(), 1u);
  const std::string name = crashes[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(Crash \d{4}_\d\d_\d\d \d\d_\d\d_\d\d Solvane\([^:]+_[^:]+\))")))
      << name;
  // Both spellings of the extension are copied, .log and .LOG, while notes.txt stays behind.
  EXPECT_EQ(ReadAll(crashes[0] / "game.log"), "alpha");
  EXPECT_EQ(ReadAll(crashes[0] / "NET.LOG"), "beta");
  EXPECT_FALSE(fs::exists(crashes[0] / "notes.txt"));
}

// No signal is raised: DescribeSignal gets the values directly. For a page fault on x86, bit 1 of
// the error value marks a write, so 4 gives access 1 (read) and 6 gives access 2 (write). A fault
// 8 bytes below the stack pointer is a stack overflow, but one 65536 bytes below is an ordinary
// access violation.
TEST(CrashLog, SignalsGiveTheirExceptionCodes) {
  const uintptr_t sp = 0x7ffd00100000;
  const struct {
    int signal, code;
    uintptr_t fault;
    uint64_t error;
    uint32_t expected;
    int32_t access;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0x10, 4, 0xC0000005, 1},
      {SIGSEGV, SEGV_ACCERR, 0x10, 6, 0xC0000005, 2},
      {SIGSEGV, SEGV_MAPERR, sp - 8, 6, 0xC00000FD, 0},
      {SIGSEGV, SEGV_MAPERR, sp - 65536, 6, 0xC0000005, 2},
      {SIGSEGV, SI_USER, 0x30FB, 0, 0xC0000005, 0},  // sent with kill: no access to speak of
      {SIGBUS, BUS_ADRALN, 0, 0, 0x80000002, 0},
      {SIGBUS, BUS_ADRERR, 0, 0, 0xC0000006, 0},
      {SIGILL, ILL_PRVOPC, 0, 0, 0xC0000096, 0},
      {SIGILL, ILL_ILLOPN, 0, 0, 0xC000001D, 0},
      {SIGFPE, FPE_INTDIV, 0, 0, 0xC0000094, 0},
      {SIGFPE, FPE_INTOVF, 0, 0, 0xC0000095, 0},
      {SIGFPE, FPE_FLTDIV, 0, 0, 0xC000008E, 0},
      {SIGFPE, FPE_FLTOVF, 0, 0, 0xC0000091, 0},
      {SIGFPE, FPE_FLTUND, 0, 0, 0xC0000093, 0},
      {SIGFPE, FPE_FLTRES, 0, 0, 0xC000008F, 0},
      {SIGFPE, FPE_FLTINV, 0, 0, 0xC0000090, 0},
      {SIGFPE, FPE_FLTSUB, 0, 0, 0xC000008C, 0},
      {SIGABRT, 0, 0, 0, 6, 0},
  };
  for (const auto& c : cases) {
    const CCrashRecord record = DescribeSignal(c.signal, c.code, c.fault, sp, c.error);
    EXPECT_EQ(record.code, c.expected) << c.signal << "/" << c.code;
    EXPECT_EQ(record.access, c.access) << c.signal << "/" << c.code;
  }
  // Codes that no row above yields. The space after "DBG CONTROL C" belongs to the text, and an
  // unlisted number such as 11 falls back to the general one.
  EXPECT_STREQ(ExceptionCodeText(0x40010005), "DBG CONTROL C ");
  EXPECT_STREQ(ExceptionCodeText(0xC0000092), "FLT STACK CHECK");
  EXPECT_STREQ(ExceptionCodeText(11), "<unkown exception>");
}

TEST(CrashLog, TextsKeepWideAddressesAndStayInsideTheirBuffers) {
  char out[128];
  CCrashRecord record{0xC0000005, 1, uintptr_t(0x7f12345678AB)};
  // Addresses are padded to eight digits, as in 0x00000010 above, but longer ones must appear
  // whole: here both have twelve.
  FormatCrashHeader(record, 0x55AA00112233, out, sizeof out);
  EXPECT_STREQ(out,
               "######## EXCEPTION: 0xC0000005 at address: 0x55AA00112233: ACCESS VIOLATION  read attempt to "
               "address 0x7F12345678AB \n");
  // 2026-12-15 15:17:27 as local seconds.
  const size_t n = FormatCrashFolder(1797347847, "So:l\nvane", out, sizeof out);
  // Built from the returned length, so this also checks the count. The colon in the name has
  // become an underscore and the line break a space.
  const std::string folder(out, n);
  EXPECT_EQ(folder.rfind("logs/Crash 2026_12_15 15_17_27 So_l vane(", 0), 0u) << folder;
  EXPECT_EQ(folder.find(':'), std::string::npos);
  EXPECT_EQ(folder.back(), ')');
  char small[16];
  // The result is cut to 15 characters and a terminator, and the returned length is what was
  // written, not what the whole name would have needed.
  EXPECT_EQ(FormatCrashFolder(0, std::string(300, 'n').c_str(), small, sizeof small), 15u);
  EXPECT_STREQ(small, "logs/Crash 1970");
}

}  // namespace crash_handler_test
}  // namespace
#undef CRASH_FUNCTION
