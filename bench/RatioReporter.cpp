/*
 * Gathers timings while the benchmarks run and prints them as ratios at the end. ReportRuns files
 * each batch into two maps before the usual console output, and Finalize looks up the configured
 * pairs there and divides. Ratios that a benchmark measured itself are printed as they came.
 */
#include "RatioReporter.h"

#include <cstdio>

namespace quillora::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Counters named "a/b" are ratios the benchmark measured itself.
        for (const auto& [counter, value] : run.counters)
            if (counter.find('/') != std::string::npos)
                counterRatios_[run.benchmark_name() + " " + counter] = value.value;
        // The median of the repetitions: robust against a busy machine.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            cpuTime_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        else if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                 !cpuTime_.count(run.run_name.function_name))
            cpuTime_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\nRatios of median CPU time against the reference measured in this run:\n");
    for (const auto& [measured, reference] : pairs_) {
        // A case that did not run has no entry, so its pair is skipped. Both cases of a pair must
        // report in the same time unit, or the quotient is off by the factor between the units.
        const auto m = cpuTime_.find(measured);
        const auto r = cpuTime_.find(reference);
        if (m == cpuTime_.end() || r == cpuTime_.end() || r->second <= 0.0)
            continue;
        std::printf("  %-28s / %-28s = %.3f\n", measured.c_str(), reference.c_str(),
                    m->second / r->second);
    }
    for (const auto& [name, ratio] : counterRatios_)
        std::printf("  %-52s (block for block) = %.3f\n", name.c_str(), ratio);
}

} // namespace quillora::bench
