#pragma once

// One-pole smoothing of a control value towards a per-block target, one value per sample.
struct ParameterSmoother
{
    float coeff = 0.0f;
    float current = 0.0f;
    // -1: glide from current towards the target; any other value: jump at the next block.
    int state = -1;

    // coeff for a smoothing time in seconds at a sample rate (time constant smoothingTime / 2 pi).
    void prepare (float smoothingTime, float sampleRate) noexcept;

    // Makes the next processBlock take its target at once instead of gliding to it.
    void jumpAtNextBlock() noexcept { state = 0; }

    // Writes numSamples smoothed values towards target into out. The glide follows the one-pole
    // until a step no longer moves the value; from there it moves one float towards the target
    // per sample (a glide to 0 takes 0 once its step is below the smallest float), and once on
    // the target the blocks hold it.
    void processBlock (float target, float* out, int numSamples) noexcept;
};
