#include "engine/dsp/StereoReverb.h"
#include "tests/engine/dsp/ReferenceReverb.h"
#include "tests/engine/dsp/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace tessarine::test;

constexpr double twoPi = 6.283185307179586476925286766559;
constexpr int maximumBlock = 512;
constexpr double seconds = 3.0;

// Every control moves, and each also rests a while at the ends of its range, where the engine
// takes its cached paths (an unchanged cutoff, an unchanged pitch ratio, line 7 held at its
// capacity by a large Size).
StereoReverbSchedule movingSchedule (size_t length, double sampleRate)
{
    auto sweep = [&] (double centre, double swing, double hertz, double phase, double low, double high)
    {
        std::vector<float> values (length);
        for (size_t k = 0; k < length; ++k)
        {
            const double t = static_cast<double> (k) / sampleRate;
            values[k] = static_cast<float> (std::clamp (centre + swing * std::sin (twoPi * hertz * t + phase), low, high));
        }
        return values;
    };
    return { sweep (0.5, 0.6, 0.37, 0.0, 0.0, 1.0),     // Size
             sweep (0.85, 0.15, 0.23, 1.0, 0.0, 1.0),   // Decay: the loop gain from 0.7 to 1
             sweep (0.0, 15.0, 0.41, 0.5, -12.0, 12.0), // Pitch
             sweep (2.525, 2.475, 0.7, 0.0, 0.05, 5.0), // Frequency
             sweep (0.5, 0.7, 0.29, 2.0, 0.0, 1.0),     // Depth
             sweep (0.5, 0.7, 0.53, 3.0, 0.0, 1.0) };   // Brightness
}

// The engine's stereo reverb over the whole signal in blocks of changing length, so that the
// state it keeps in registers for a block is handed on at every kind of boundary.
StereoSignal renderEngine (float sampleRate, const std::vector<float>& left, const std::vector<float>& right,
                           const StereoReverbSchedule& schedule)
{
    StereoReverb reverb;
    reverb.prepare (sampleRate, maximumBlock);
    const bool stereo = ! right.empty();
    StereoSignal output { std::vector<float> (left.size()), std::vector<float> (stereo ? right.size() : 0) };

    const int blockLengths[] = { maximumBlock, 1, 100, 37, maximumBlock, 256, 3 };
    for (size_t start = 0, block = 0; start < left.size(); ++block)
    {
        const auto length = std::min (static_cast<size_t> (blockLengths[block % std::size (blockLengths)]), left.size() - start);
        reverb.processBlock (left.data() + start, stereo ? right.data() + start : nullptr, schedule.size.data() + start,
                             schedule.decay.data() + start, schedule.pitch.data() + start,
                             schedule.frequency.data() + start, schedule.depth.data() + start,
                             schedule.brightness.data() + start, output.left.data() + start,
                             stereo ? output.right.data() + start : nullptr, static_cast<int> (length));
        start += length;
    }
    return output;
}

// Only the rounding of sums that the engine takes in another order may differ.
void expectClose (const std::vector<float>& engine, const std::vector<float>& reference, const char* channel)
{
    ASSERT_EQ (engine.size(), reference.size());
    float peak = 0.0f;
    for (float y : reference)
        peak = std::max (peak, std::abs (y));
    ASSERT_GT (peak, 0.1f) << channel << ": the reference rendered next to nothing";

    float largest = 0.0f;
    size_t where = 0;
    for (size_t k = 0; k < engine.size(); ++k)
        if (! (std::abs (engine[k] - reference[k]) <= largest))
        {
            largest = std::abs (engine[k] - reference[k]);
            where = k;
        }
    EXPECT_LE (largest, 1.0e-6f * peak) << channel << ": largest difference " << largest / peak << " of the peak "
                                        << peak << " at sample " << where << " (engine " << engine[where]
                                        << ", reference " << reference[where] << ")";
}

struct Rendering
{
    float sampleRate;
    bool stereo;
};

void PrintTo (const Rendering& r, std::ostream* os)
{
    *os << (r.stereo ? "stereo" : "mono") << " at " << r.sampleRate << " Hz";
}

class EngineAgainstReference : public ::testing::TestWithParam<Rendering>
{
};

TEST_P (EngineAgainstReference, NoiseWithEveryControlMovingGivesTheReferenceSignal)
{
    const auto [sampleRate, stereo] = GetParam();
    const auto length = static_cast<size_t> (seconds * sampleRate);
    const auto left = whiteNoise (length, 0.5f, 7u);
    const auto right = stereo ? whiteNoise (length, 0.5f, 8u) : std::vector<float> {};
    const auto schedule = movingSchedule (length, sampleRate);

    const auto engine = renderEngine (sampleRate, left, right, schedule);
    const auto reference = ReferenceReverb::renderStereo (sampleRate, left, right, schedule);

    expectClose (engine.left, reference.left, "left");
    if (stereo)
    {
        expectClose (engine.right, reference.right, "right");
        EXPECT_NE (reference.left, reference.right);
    }
}

INSTANTIATE_TEST_SUITE_P (StereoReverb,
                          EngineAgainstReference,
                          ::testing::Values (Rendering { 44100.0f, false }, Rendering { 44100.0f, true },
                                             Rendering { 96000.0f, false }, Rendering { 96000.0f, true }));
} // namespace
