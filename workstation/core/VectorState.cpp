#include "workstation/core/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace VectorStateDetail {

// The processor and the system both support AVX (the system saves the
// upper halves): libgcc checks both.
const bool HasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

} // namespace VectorStateDetail

#else

namespace VectorStateDetail {
const bool HasAvx = false;
void ZeroUpper() {}
} // namespace VectorStateDetail

#endif
