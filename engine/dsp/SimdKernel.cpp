/*
 * Detects AVX2 once at static initialisation and holds the process-wide kernel choice.
 */
#include "engine/dsp/SimdKernel.h"

namespace
{
bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

// Must stay above chosen, whose initialiser reads it: both initialise in declaration order.
const bool processorHasAvx2 = detectAvx2();
SimdKernel::Choice chosen = processorHasAvx2 ? SimdKernel::Choice::avx2 : SimdKernel::Choice::sse2;
} // namespace

bool SimdKernel::avx2Supported() noexcept
{
    return processorHasAvx2;
}

SimdKernel::Choice SimdKernel::get() noexcept
{
    return chosen;
}

void SimdKernel::set (Choice choice) noexcept
{
    chosen = processorHasAvx2 ? choice : Choice::sse2;
}
