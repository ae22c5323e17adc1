/*
 * Drives the whole processor through a harness at extreme settings and sample rates, first with 30
 * s of stereo noise and then with 30 s of zeros. An Extreme holds one case: its settings go into
 * the harness, prepare and reset follow, and one buffer is then filled, processed in place and
 * measured block by block. The peaks of the two phases are kept apart so that the end of the
 * silence can be compared with the noise.
 */
#include "engine/ParameterIds.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace tessarine::test;
using namespace morwendal;

using Settings = std::vector<std::pair<juce::String, float>>;

struct Extreme
{
    const char* name;
    double sampleRate;
    Settings settings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Extreme's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo (const Extreme& extreme, std::ostream* os)
{
    *os << extreme.name << " at " << extreme.sampleRate << " Hz";
}

class Stability : public ::testing::TestWithParam<Extreme>
{
};

// 30 s of full-scale white noise, then 30 s of silence: the output stays finite and bounded,
// and the tail never grows once the input stops.
TEST_P (Stability, NoiseThenSilenceStaysFiniteAndBounded)
{
    const auto& extreme = GetParam();
    ProcessorHarness harness (2, 2);
    for (const auto& [id, value] : extreme.settings)
        harness.set (id, value);
    constexpr int block = 1024;
    harness.prepare (extreme.sampleRate, block);
    harness.processor().reset();

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Only whole blocks are counted: at 48 kHz a phase has 1440000 / 1024 = 1406 blocks and a
    // second has 46, so the last second starts at block 1360.
    const int blocksPerPhase = static_cast<int> (30.0 * extreme.sampleRate) / block;
    const int lastSecondStart = blocksPerPhase - static_cast<int> (extreme.sampleRate) / block;
    unsigned state = 2024u;
    float noisePeak = 0.0f;
    float lastSecondPeak = 0.0f;

    for (int phase = 0; phase < 2; ++phase)
        for (int b = 0; b < blocksPerPhase; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < block; ++n)
                {
                    state = state * 1664525u + 1013904223u;
                    // The shifted state has 24 bits, which a float holds exactly, so the noise
                    // lies in [-1, 1). The buffer holds the previous output by now, so the zeros
                    // have to be written for every silent block, or the tail would go back in as
                    // input.
                    buffer.setSample (c, n, phase == 0 ? static_cast<float> (state >> 8) / 8388608.0f - 1.0f : 0.0f);
                }
            harness.processor().processBlock (buffer, midi);

            float peak = 0.0f;
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < block; ++n)
                {
                    const float y = buffer.getSample (c, n);
                    // This comes before the maximum because std::max (peak, NaN) returns peak,
                    // which would hide a NaN.
                    ASSERT_TRUE (std::isfinite (y)) << "phase " << phase << " block " << b;
                    peak = std::max (peak, std::abs (y));
                }
            ASSERT_LT (peak, 20.0f) << "phase " << phase << " block " << b;
            if (phase == 0)
                noisePeak = std::max (noisePeak, peak);
            else if (b >= lastSecondStart)
                lastSecondPeak = std::max (lastSecondPeak, peak);
        }

    // The comparison is strict, so a processor that puts out nothing fails as well: 0 < 0 is
    // false.
    EXPECT_LT (lastSecondPeak, noisePeak) << "the tail grew after the input stopped";
}

// Full decay with every other parameter at the top, or at the bottom, of its range.
const Settings everythingUp { { kParameter_Decay, 100.0f },    { kParameter_Size, 100.0f },
                              { kParameter_Pitch, 12.0f },     { kParameter_Depth, 100.0f },
                              { kParameter_Frequency, 5.0f },  { kParameter_Brightness, 100.0f },
                              { kParameter_PreDelay, 1000.0f } };
const Settings darkAndSmall { { kParameter_Decay, 100.0f },     { kParameter_Size, 0.0f },
                              { kParameter_Pitch, -12.0f },     { kParameter_Brightness, 0.0f },
                              { kParameter_PreDelay, -1000.0f } };

// The first list is taken by value, so the shared constant stays as it is. The test applies
// entries in order, so an id found in both lists ends with the value from the second.
Settings with (Settings settings, const Settings& more)
{
    settings.insert (settings.end(), more.begin(), more.end());
    return settings;
}

// A representative grid that stays fast: every extreme and every rate appears at least once.
INSTANTIATE_TEST_SUITE_P (
    Engine,
    Stability,
    ::testing::Values (Extreme { "Decay 100", 48000.0, { { kParameter_Decay, 100.0f } } },
                       Extreme { "Everything up", 44100.0, everythingUp },
                       Extreme { "Everything up", 96000.0, everythingUp },
                       Extreme { "Dark and small", 48000.0, darkAndSmall },
                       Extreme { "Dark and small, deep fast modulation", 192000.0,
                                 with (darkAndSmall, { { kParameter_Depth, 100.0f }, { kParameter_Frequency, 5.0f } }) }));
} // namespace
