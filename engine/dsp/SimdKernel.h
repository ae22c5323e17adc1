#pragma once

// Which kernels the signal processing runs: AVX2 on processors that have it, SSE2 on the others.
// Every AVX2 kernel gives the bits of its SSE2 kernel; tests choose each in turn to compare them.
class SimdKernel
{
public:
    enum class Choice
    {
        sse2,
        avx2
    };

    // True only where the operating system also saves the AVX registers.
    static bool avx2Supported() noexcept;
    static Choice get() noexcept;
    static bool avx2() noexcept { return get() == Choice::avx2; }
    // Chooses the kernels of every object; AVX2 is taken only where the processor has it.
    static void set (Choice choice) noexcept;
};
