#pragma once

// The AVX2 kernel of SimpleDelay::processBlock: eight samples per register. Eight samples are
// written before their eight reads wherever no read reaches a slot that a later one of the eight
// writes; the rest run one by one through the SSE2 unit, which keeps this unit's AVX2 code apart
// from the inline code the other units share.
struct SimpleDelayAvx2
{
    struct Line
    {
        float* buffer;
        int size;
        int writeIndex;
        float sampleRate;
        float longest; // the longest delay in samples
    };

    // Runs samples start ... start + count - 1 one by one.
    using RunSamples = void (*) (Line& line, const float* input, const float* delaySeconds, float* output, int start, int count);

    // input and output may be the same array. The buffer must hold at least 16 samples.
    static void processBlock (Line& line, const float* input, const float* delaySeconds, float* output, int numSamples,
                              RunSamples runSamples) noexcept;
};
