#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The real program's single-player headless run of the sample world, in a copy of the laid-out world:
// a year and a century of days. items_per_second is the days a second; cpu_seconds the program's own
// processor time (user and system) for one run.
namespace {

class WorldCopy {
public:
  explicit WorldCopy(const char* world = VORDANE_SAMPLE_WORLD) {
    path_ = std::filesystem::temp_directory_path() / ("vordane_headless_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::copy(world, path_, std::filesystem::copy_options::recursive);
  }
  ~WorldCopy() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_HeadlessRun(benchmark::State& state) {
  const int days = int(state.range(0));
  WorldCopy world;
  const std::string command = "cd '" + world.Path().string() +
                              "' && env VORDANE_PLATFORM=null VORDANE_SEED=1 'VORDANE_RUN=scenarios\\sample_1066.qzg' "
                              "VORDANE_RUN_DAYS=" +
                              std::to_string(days) + " " + VORDANE_PROGRAM + " > /dev/null";
  double cpu = 0.0;
  for (auto _ : state) {
    const double before = ChildrenCpuSeconds();
    const int status = std::system(command.c_str());
    cpu += ChildrenCpuSeconds() - before;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the headless run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * days);
  state.counters["cpu_seconds"] = benchmark::Counter(cpu / double(state.iterations()));
}
BENCHMARK(BM_HeadlessRun)->Arg(360)->Arg(36000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The real program's day of the full-size world, every realm computer-played: runs of 0 and of 40 days
// headless, and the processor time the days add, per day. Unlike the world bench's day, which hands on
// the day's broadcast alone, this is everything the game does in a day, the frames' tick loop among it,
// where the realms left without land end.
void BM_FullSizeWorldHeadlessDay(benchmark::State& state) {
  if (!std::filesystem::exists(std::filesystem::path(VORDANE_BENCH_WORLD) / "scenarios" / "bench_world.qzg")) {
    state.SkipWithError("the full-size world is not laid out (configure with -DVORDANE_BENCH=ON)");
    return;
  }
  constexpr int Days = 40;
  WorldCopy world(VORDANE_BENCH_WORLD);
  auto run = [&](int days) {
    const std::string command = "cd '" + world.Path().string() +
                                "' && env VORDANE_PLATFORM=null VORDANE_SEED=1066 'VORDANE_RUN=scenarios\\bench_world.qzg' "
                                "VORDANE_RUN_DAYS=" +
                                std::to_string(days) + " " + VORDANE_PROGRAM + " > /dev/null";
    const double before = ChildrenCpuSeconds();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildrenCpuSeconds() - before : -1.0;
  };
  double start = 0.0, days = 0.0;
  for (auto _ : state) {
    const double none = run(0), some = run(Days);
    if (none < 0.0 || some < 0.0) {
      state.SkipWithError("the headless run failed");
      return;
    }
    start += none;
    days += some - none;
  }
  const double iterations = double(state.iterations());
  state.counters["ms_per_day"] = days / iterations / Days * 1000.0;
  state.counters["start_and_end_s"] = start / iterations;
}
BENCHMARK(BM_FullSizeWorldHeadlessDay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
