#include "tests/engine/dsp/ReferenceReverb.h"

#include <cmath>

namespace tessarine::test
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr int numLines = 8;
constexpr int numVoices = 2;

// Base delay of line j in seconds: the (8 + 10 j)-th prime, in milliseconds.
float baseDelay (int line)
{
    int found = 0;
    for (int candidate = 2;; ++candidate)
    {
        bool prime = true;
        for (int divisor = 2; divisor * divisor <= candidate; ++divisor)
            prime = prime && candidate % divisor != 0;
        if (prime && found++ == 7 + 10 * line)
            return static_cast<float> (candidate) / 1000.0f;
    }
}

// Sign of the Sylvester-Hadamard matrix of order 8 at row j, column m.
bool hadamardPositive (int j, int m)
{
    // The sign is the parity of the bits that row and column share: 3 & 5 = 1 has one bit and is
    // negative, 3 & 7 = 3 has two and is positive.
    int bits = 0;
    for (int both = j & m; both != 0; both >>= 1)
        bits += both & 1;
    return bits % 2 == 0;
}

// The four-point Hermite read of a circular buffer at 0 <= position <= size, each tap brought
// into the buffer by one wrap.
float hermiteRead (const std::vector<float>& buffer, float position)
{
    // The upper limit is included because rounding can yield position == size; the taps are then
    // the last slot and slots 0, 1 and 2, with t = 0, so the result is slot 0.
    const int size = static_cast<int> (buffer.size());
    const int i = static_cast<int> (position);
    const float t = position - static_cast<float> (i);
    const float ym1 = buffer[static_cast<size_t> (i - 1 < 0 ? i - 1 + size : i - 1)];
    const float y0 = buffer[static_cast<size_t> (i >= size ? i - size : i)];
    const float y1 = buffer[static_cast<size_t> (i + 1 >= size ? i + 1 - size : i + 1)];
    const float y2 = buffer[static_cast<size_t> (i + 2 >= size ? i + 2 - size : i + 2)];

    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = (2.0f * y1 - 0.5f * y2) + (ym1 - 2.5f * y0);
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}
} // namespace

ReferenceReverb::ReferenceReverb (float rate)
    : sampleRate (rate),
      maxDelaySamples (static_cast<int> (1.0f * rate)),
      twoPiOverFs (static_cast<float> (twoPi / static_cast<double> (rate)))
{
    // The two extra slots keep the oldest tap valid. At the longest delay the read reaches one
    // sample further back, to maxDelaySamples + 1, which needs maxDelaySamples + 2 slots counting
    // the newest.
    for (int j = 0; j < numLines; ++j)
    {
        baseDelays[j] = baseDelay (j);
        lines[j].history.assign (static_cast<size_t> (maxDelaySamples + 2), 0.0f);
    }

    const float capacity = static_cast<float> (maxDelaySamples) / sampleRate;
    // The factor is 1 / 0.31, so a capacity of 0.155 s would halve the size range; the one-second
    // lines here give 1.
    sizeScale = capacity > 0.31f ? 1.0f : capacity * 3.2258065f;

    const int pitchSize = static_cast<int> (sampleRate * 0.397f);
    pitchBuffer.assign (static_cast<size_t> (pitchSize), 0.0f);
    fadeLength = static_cast<int> (0.5f * static_cast<float> (pitchSize));
    fadeSlope = 1.0f / static_cast<float> (fadeLength);
    for (int v = 0; v < numVoices; ++v)
        voiceOffset[v] = static_cast<float> (v * pitchSize) / static_cast<float> (numVoices);
}

float ReferenceReverb::processLine (Line& line, float input, float delaySeconds) const
{
    // The input is stored before the read, so a delay of 0 returns the input itself. Limiting the
    // delay to the capacity means that one added buffer length is enough to bring the read
    // position into range: at 48 kHz, write index 100 and delay 912 give -812, then 47190.
    const int size = static_cast<int> (line.history.size());
    line.history[static_cast<size_t> (line.writeIndex)] = input;

    float d = delaySeconds * sampleRate;
    if (d < 0.0f)
        d = 0.0f;
    else if (d > static_cast<float> (maxDelaySamples))
        d = static_cast<float> (maxDelaySamples);

    float r = static_cast<float> (line.writeIndex) - d;
    if (r < 0.0f)
        r = r + static_cast<float> (size);
    const float result = hermiteRead (line.history, r);

    line.writeIndex = line.writeIndex + 1 == size ? 0 : line.writeIndex + 1;
    return result;
}

float ReferenceReverb::shiftPitch (float input, float semitones)
{
    const int size = static_cast<int> (pitchBuffer.size());
    const float length = static_cast<float> (size);
    pitchBuffer[static_cast<size_t> (pitchWriteIndex)] = input;
    pitchWriteIndex = pitchWriteIndex + 1 == size ? 0 : pitchWriteIndex + 1;

    // An octave up gives 2 and an octave down 0.5: the voice reads that many slots for each slot
    // written.
    const float ratio = std::exp2 (semitones / 12.0f);
    float sum = 0.0f;
    for (int v = 0; v < numVoices; ++v)
    {
        float position = voicePhase[v] + voiceOffset[v];
        if (position > length)
            position = position - length;

        // The write index has already moved on, so the newest sample counts as 1 behind, not 0.
        float behind = static_cast<float> (pitchWriteIndex) - position;
        if (behind < 0.0f)
            behind = behind + length;

        // The weight is a triangle that falls to 0 where a voice meets the write position, hiding
        // the jump there between the newest and the oldest samples. The voices are half a buffer
        // apart, so as one fades out the other fades in and their weights add up to about 1.
        float weight = 1.0f;
        if (behind < static_cast<float> (fadeLength))
            weight = behind * fadeSlope;
        else if (behind > length - static_cast<float> (fadeLength))
            weight = (length - behind) * fadeSlope;

        const float sample = hermiteRead (pitchBuffer, position);

        voicePhase[v] = voicePhase[v] + ratio;
        if (voicePhase[v] >= length)
            voicePhase[v] = voicePhase[v] - length;
        else if (voicePhase[v] < 0.0f)
            voicePhase[v] = voicePhase[v] + length;

        sum = sum + sample * weight;
    }
    return sum;
}

float ReferenceReverb::processSample (float input, float size, float feedback, float pitch, float modulation,
                                      float brightness, float offset)
{
    const float b = sizeScale * 2.6667f * size + 0.2f;
    const float mu = offset + modulation;

    float out[numLines];
    for (int j = 0; j < numLines; ++j)
    {
        float mixed = 0.0f;
        for (int m = 0; m < numLines; ++m)
            mixed = hadamardPositive (j, m) ? mixed + lineOut[m] : mixed - lineOut[m];
        const float lineInput = mixed * feedback + input;

        // Modulation and offset lengthen the even lines and shorten the odd ones by the same
        // amount.
        const float delay = j % 2 == 0 ? baseDelays[j] * b + mu : baseDelays[j] * b - mu;
        out[j] = processLine (lines[j], lineInput, delay);

        if (j == 0)
        {
            const float shifted = shiftPitch (out[0], pitch);
            const float y = 0.85f * shifted + 0.15f * out[0];
            const float cutoff = 24980.0f * (brightness * brightness) + 20.0f;
            const float coefficient = 1.0f - std::exp (-cutoff * twoPiOverFs);
            lowpass1 = lowpass1 + (y - lowpass1) * coefficient;
            lowpass2 = lowpass2 + (lowpass1 - lowpass2) * coefficient;
            out[0] = lowpass2;
        }
    }

    float sum = 0.0f;
    for (int j = 0; j < numLines; ++j)
    {
        lineOut[j] = out[j];
        sum = sum + out[j];
    }
    return 0.25f * sum;
}

// Nothing is cleared first, so a second call continues the tail of the first. The control vectors
// need at least as many entries as the input.
std::vector<float> ReferenceReverb::render (const std::vector<float>& input, const ReverbControls& controls, float offset)
{
    std::vector<float> output (input.size());
    for (size_t k = 0; k < input.size(); ++k)
        output[k] = processSample (input[k], controls.size[k], controls.feedback[k], controls.pitch[k],
                                   controls.modulation[k], controls.brightness[k], offset);
    return output;
}

ReverbControls ReferenceReverb::controlsFor (const StereoReverbSchedule& schedule, float rate)
{
    // The LFO: one sine cycle in 2048 table entries, read with linear interpolation.
    float sine[2048];
    for (int i = 0; i < 2048; ++i)
        sine[i] = std::sin (static_cast<float> (i) * 0.0030679617f);
    const float incPerHz = 1.0f / rate;
    float phase = 0.0f;

    const size_t n = schedule.size.size();
    ReverbControls controls { schedule.size, std::vector<float> (n), schedule.pitch, std::vector<float> (n),
                              schedule.brightness };
    for (size_t k = 0; k < n; ++k)
    {
        // The sign matrix raises the level by sqrt (8) = 2.828, so full decay gives a loop gain of
        // 0.3535 * 2.828 = 0.9998, just below 1.
        controls.feedback[k] = schedule.decay[k] * 0.3535f;

        // The factor is about 2047 / (2 pi), so a phase below 1 keeps p below 2047 and sine[i + 1]
        // inside the table. A phase of 0.25 gives p = 511.75, three quarters of the way from entry
        // 511 to 512.
        const float p = static_cast<float> (static_cast<double> (phase) * twoPi) * 325.79016f;
        const int i = static_cast<int> (p);
        const float lfo = sine[i] + (p - static_cast<float> (i)) * (sine[i + 1] - sine[i]);
        phase = phase + schedule.frequency[k] * incPerHz;
        if (phase >= 1.0f)
            phase = phase - 1.0f;
        else if (phase < 0.0f)
            phase = phase + 1.0f;

        // Full depth swings the delay by 2 ms either way.
        controls.modulation[k] = (schedule.depth[k] * lfo) * 0.002f;
    }
    return controls;
}

StereoSignal ReferenceReverb::renderStereo (float rate, const std::vector<float>& left, const std::vector<float>& right,
                                            const StereoReverbSchedule& schedule)
{
    const auto controls = controlsFor (schedule, rate);
    StereoSignal output;
    // The channels share their controls and differ in the sign of a 0.1 ms offset. An empty right
    // input leaves the right output empty.
    output.left = ReferenceReverb (rate).render (left, controls, -0.0001f);
    if (! right.empty())
        output.right = ReferenceReverb (rate).render (right, controls, 0.0001f);
    return output;
}
} // namespace tessarine::test
