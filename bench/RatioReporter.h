// Console output of Google Benchmark plus, at the end, the cost of each
// measured case as a ratio against its named reference from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillora::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // (case, reference): both are benchmark names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> cpuTime_;       // per iteration, ns
    std::map<std::string, double> counterRatios_; // benchmarks that measure a ratio themselves
};

} // namespace quillora::bench
