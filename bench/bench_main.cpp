// The benchmark run: every figure as Google Benchmark prints it, then each pass's cost as a
// multiple of the empty drawn pass measured in the same run, and the peak memory.
//   cd build && ./snoff-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

#include "bench/bench_memory.h"

namespace {

constexpr const char* floor_name = "BM_EmptyDrawnPass";

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions, the median stands for the benchmark: a busy machine only ever
            // adds time, and the median keeps the outliers out.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median)
                continue;
            const std::string name = run.run_name.str();
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            times_[name] = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
        }
    }

    // A pass neither sleeps nor waits, so its CPU time is its cost; on a busy machine the wall
    // time also holds other programs' turns.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto floor = times_.find(floor_name);
        if (floor != times_.end() && floor->second.cpu > 0) {
            std::printf("\nEach pass as a multiple of the empty drawn pass (CPU %.2f us, wall "
                        "%.2f us):\n",
                        floor->second.cpu * 1e6, floor->second.wall * 1e6);
            std::printf("  %-36s %12s %7s %12s\n", "", "CPU", "ratio", "wall");
            for (const auto& [name, time] : times_) {
                if (name.rfind("BM_DrawnPass", 0) != 0 && name.rfind("BM_SkippedPass", 0) != 0)
                    continue;
                std::printf("  %-36s %9.1f us %6.1fx %9.1f us\n", name.c_str(), time.cpu * 1e6,
                            time.cpu / floor->second.cpu, time.wall * 1e6);
            }
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("\nPeak resident memory of this run (game started, every scene): %.1f MiB\n",
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::printf("(VmHWM %.1f MiB)\n", static_cast<double>(resident_kib("VmHWM")) / 1024.0);
    }

  private:
    struct Times {
        double wall;
        double cpu;
    };
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
