#pragma once

// Sine oscillator read from a 2048-entry table with linear interpolation; its frequency is
// given per sample.
struct SineLfo
{
    SineLfo() noexcept;

    float phase = 0.0f;
    float incPerHz = 1.0f / 44100.0f;
    int size = 2048;
    float sine[2048];
    float indexScale = 325.79016f;

    // Writes numSamples values; frequency[k] in hertz drives sample k's phase advance.
    void processBlock (const float* frequency, float* out, int numSamples) noexcept;
};
