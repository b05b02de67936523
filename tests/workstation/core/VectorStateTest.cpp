#include "workstation/core/VectorState.h"

#include <QHash>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

#if defined(__x86_64__)
#include <cpuid.h>

namespace {

constexpr unsigned long long UpperHalvesInUse = 1u << 2; // the AVX state component

// Which state components are in use (XGETBV with ECX = 1), where the
// processor tells it.
bool CanAskStateInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & (1u << 2));
}

__attribute__((target("xsave"))) unsigned long long StateInUse() {
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

__attribute__((target("avx"), noinline)) void UseUpperHalves() {
    asm volatile("vpcmpeqb %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

} // namespace

// After Qt's string hashing, or any instruction on whole 256-bit registers,
// the clearing leaves the upper halves unused, so the legacy vector code of
// the computations runs without the transition penalty.
TEST(VectorState, ClearingLeavesTheUpperHalvesUnused) {
    if (!CanAskStateInUse())
        GTEST_SKIP() << "the processor does not tell which state is in use";
    const std::function<void()> dirtiers[] = {UseUpperHalves, [] {
                                                  QHash<QString, int> names;
                                                  names.insert(QStringLiteral("a statement text"), 1);
                                              }};
    int seen = 0;
    for (const auto &dirty : dirtiers) {
        dirty();
        if (!(StateInUse() & UpperHalvesInUse))
            continue; // this processor or this Qt leaves them clean anyway
        ++seen;
        ClearUpperVectorState();
        EXPECT_EQ(StateInUse() & UpperHalvesInUse, 0u);
    }
    if (seen == 0)
        GTEST_SKIP() << "the processor does not report the upper halves in use";
}

#endif
