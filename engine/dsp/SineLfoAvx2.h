#pragma once

// The AVX2 kernel of SineLfo's table reads, eight samples per register.
struct SineLfoAvx2
{
    struct Table
    {
        const float* sine;
        int size;
        float indexScale;
    };

    // out[k] := the table at phases[k] (0 <= phase < 1), interpolated.
    static void read (const Table& table, const float* phases, float* out, int numSamples) noexcept;
};
