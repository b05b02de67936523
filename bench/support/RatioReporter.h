#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The console report, then one line per measurement with its seconds per
// iteration and its ratio to the "Baseline" measurement of the same run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    using TLine = std::function<void(const std::string &name, double seconds, double ratio)>;
    explicit TRatioReporter(TLine line) : line_(std::move(line)) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto baseline = seconds_.find("Baseline");
        if (baseline == seconds_.end())
            return;
        for (const auto &[name, seconds] : seconds_)
            if (name != "Baseline")
                line_(name, seconds, seconds / baseline->second);
    }

private:
    TLine line_;
    std::map<std::string, double> seconds_;
};
