#pragma once

// Qt's string hashing leaves the upper halves of the vector registers in
// use, and the program hashes strings all the time (every statement text,
// every settings name). On many processors every legacy vector instruction
// then pays a transition penalty, which makes the arithmetic several times
// slower. The computations clear that state where they start. The clearing
// instruction exists only with AVX, so it runs only where the processor has
// it: the program stays runnable on every x86-64 processor.
namespace VectorStateDetail {
extern const bool HasAvx;
void ZeroUpper();
} // namespace VectorStateDetail

inline void ClearUpperVectorState() {
    if (VectorStateDetail::HasAvx)
        VectorStateDetail::ZeroUpper();
}
