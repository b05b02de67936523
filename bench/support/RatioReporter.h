#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The console report, then `finish` with every measurement's seconds per
// iteration by name, for lines that compare them.
class TTimedReporter : public benchmark::ConsoleReporter {
public:
    using TSeconds = std::map<std::string, double>;
    using TFinish = std::function<void(const TSeconds &seconds)>;
    explicit TTimedReporter(TFinish finish) : finish_(std::move(finish)) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        finish_(seconds_);
    }

private:
    TFinish finish_;
    TSeconds seconds_;
};

// Each measurement but the baseline with its seconds and its ratio to the
// baseline's; nothing when the baseline did not run.
inline void EachAgainst(const TTimedReporter::TSeconds &seconds, const std::string &baseline,
                        const std::function<void(const std::string &name, double seconds, double ratio)> &line) {
    const auto base = seconds.find(baseline);
    if (base == seconds.end())
        return;
    for (const auto &[name, value] : seconds)
        if (name != baseline)
            line(name, value, value / base->second);
}
