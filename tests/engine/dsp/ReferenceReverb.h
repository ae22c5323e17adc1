#pragma once

#include <vector>

namespace tessarine::test
{
// The controls of one channel's matrix reverb, one value per sample: Size 0..1, feedback gain,
// pitch in semitones, line-delay modulation in seconds and Brightness 0..1.
struct ReverbControls
{
    std::vector<float> size, feedback, pitch, modulation, brightness;
};

// The smoothed controls the block engine hands the stereo reverb, one value per sample: Size
// 0..1, Decay (the cube root of Decay / 100), Pitch in semitones, Frequency in hertz, Depth and
// Brightness 0..1.
struct StereoReverbSchedule
{
    std::vector<float> size, decay, pitch, frequency, depth, brightness;
};

struct StereoSignal
{
    std::vector<float> left, right;
};

// One channel of the reverb computed the slow, obvious way: sample by sample and line by line,
// each line's Hermite read at its own read position, the Hadamard mixing as eight signed sums
// taken in order, the two pitch voices with their windows one after the other, the two-pole
// low-pass with its coefficient computed afresh every sample, and the output sum in line order.
// It shares no code with the engine, so the engine's fast paths (transforms, lines and channels
// side by side in registers) are held to the formulas and not only to each other.
class ReferenceReverb
{
public:
    // A freshly prepared reverb: silent lines, pitch voices at their start.
    explicit ReferenceReverb (float sampleRate);

    // Runs the signal on from the reverb's present state; offset is the constant delay in
    // seconds that lengthens the even lines and shortens the odd ones.
    std::vector<float> render (const std::vector<float>& input, const ReverbControls& controls, float offset);

    // What the stereo reverb derives for both channels' reverbs from a schedule: the feedback
    // gain from Decay and the line modulation from Depth and the shared sine LFO, which starts
    // at phase 0.
    static ReverbControls controlsFor (const StereoReverbSchedule& schedule, float sampleRate);

    // Both channels as the stereo reverb runs them, freshly prepared (left at -0.1 ms, right at
    // +0.1 ms); an empty right input gives only the left channel.
    static StereoSignal renderStereo (float sampleRate, const std::vector<float>& left, const std::vector<float>& right,
                                      const StereoReverbSchedule& schedule);

private:
    struct Line
    {
        std::vector<float> history;
        int writeIndex = 0;
    };

    float processLine (Line& line, float input, float delaySeconds) const;
    float shiftPitch (float input, float semitones);
    float processSample (float input, float size, float feedback, float pitch, float modulation, float brightness,
                         float offset);

    float sampleRate;
    int maxDelaySamples;
    float sizeScale;
    float twoPiOverFs;
    float baseDelays[8];
    Line lines[8];
    float lineOut[8] {};
    float lowpass1 = 0.0f;
    float lowpass2 = 0.0f;

    std::vector<float> pitchBuffer;
    int pitchWriteIndex = 0;
    int fadeLength;
    float fadeSlope;
    float voicePhase[2] {};
    float voiceOffset[2];
};
} // namespace tessarine::test
