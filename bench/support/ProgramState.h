#pragma once

#include "workstation/core/VectorState.h"

#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>

// The vector state a computation starts in: that of a clean process, or the
// program's, where Qt has just hashed a string (every statement text and
// settings name goes through such a hash). Computation benchmarks run in
// both, so a transition penalty shows as the ratio of the two figures.
enum class TVectorStart { Clean, Program };

inline void EnterVectorState(TVectorStart start) {
    if (start == TVectorStart::Clean) {
        ClearUpperVectorState();
        return;
    }
    QHash<QString, int> statements;
    statements.insert(QStringLiteral("SELECT FIRST 1 O_X, O_Y FROM OBJ_POINTS WHERE GR_ID = ?"), 1);
    benchmark::DoNotOptimize(statements);
}

// Registers `function(state, start, extra...)` as <name>/clean and
// <name>/program_state; `setup` adds units, arguments and the like to each.
template <class Function, class... Extra>
void RegisterInBothStates(const std::string &name, Function function,
                          const std::function<void(benchmark::internal::Benchmark *)> &setup, Extra... extra) {
    for (const auto &[suffix, start] : {std::pair<const char *, TVectorStart>{"/clean", TVectorStart::Clean},
                                        std::pair<const char *, TVectorStart>{"/program_state", TVectorStart::Program}}) {
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark((name + suffix).c_str(), function, start, extra...);
        if (setup)
            setup(b);
    }
}
