/*
 * Checks the eight-line reverb against values worked out by hand: its delay table, impulse
 * arrivals, low-pass cache, pitch voices, reset and paired processing. Most tests go through run,
 * which turns one set of constant controls into the per-sample arrays that processBlock takes and
 * returns a new output vector. The reverb object keeps its state between runs, and several tests
 * depend on that, reading its accessors after a run or running it again after prepare or reset.
 * Many comparisons are exact, so even a change in rounding can fail them.
 */
#include "engine/dsp/MatrixReverb8x8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Constant control signals for one run of the reverb.
struct Controls
{
    // The defaults describe an open loop at full brightness: with feedback at 0 an impulse passes
    // through each line once and does not come round again.
    float size = 0.3f;
    float feedback = 0.0f;
    float pitch = 0.0f;
    float modulation = 0.0f;
    float brightness = 1.0f;
    float offset = 0.0f;
};

std::vector<float> run (MatrixReverb8x8& reverb, const std::vector<float>& input, const Controls& c)
{
    const auto n = input.size();
    const std::vector<float> size (n, c.size), feedback (n, c.feedback), pitch (n, c.pitch),
        modulation (n, c.modulation), brightness (n, c.brightness);
    // The fill value is far from anything expected, so a sample that processBlock fails to write
    // shows up instead of passing for silence.
    std::vector<float> output (n, 123.0f);
    reverb.processBlock (input.data(), size.data(), feedback.data(), pitch.data(), modulation.data(),
                         brightness.data(), c.offset, output.data(), static_cast<int> (n));
    return output;
}

// The length must be at least 1, since the first element is written unconditionally.
std::vector<float> impulse (size_t length)
{
    std::vector<float> x (length, 0.0f);
    x[0] = 1.0f;
    return x;
}

// The seed is fixed, so two calls with the same amplitude give the same sequence, and a longer one
// merely continues a shorter one.
std::vector<float> noise (size_t length, float amplitude)
{
    std::vector<float> x (length);
    unsigned state = 12345u;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

// These are the 8th, 18th, 28th and so on up to the 78th prime, written out by hand so that the
// stride of 10 through the table is checked against independent numbers.
const float primesInMs[] = { 19.0f, 61.0f, 107.0f, 163.0f, 223.0f, 271.0f, 337.0f, 397.0f };

TEST (DelayTimeTable, HoldsThePrimesBelowOneThousandInSeconds)
{
    std::vector<int> primes;
    for (int candidate = 2; candidate < 1000; ++candidate)
    {
        bool prime = true;
        // For 2 and 3 the loop body never runs, because 2 * 2 is already above 3, and the
        // candidate stays prime.
        for (int divisor = 2; divisor * divisor <= candidate; ++divisor)
            prime = prime && candidate % divisor != 0;
        if (prime)
            primes.push_back (candidate);
    }
    ASSERT_EQ (primes.size(), 168u);
    for (size_t i = 0; i < primes.size(); ++i)
        EXPECT_EQ (delayTime[i], static_cast<float> (primes[i]) / 1000.0f) << i;
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (delayTime[7 + 10 * j], primesInMs[j] / 1000.0f) << "line " << j;
}

// At 8 kHz the brightest low-pass coefficient is exactly 1, so line 0's filter passes its input.
constexpr float testRate = 8000.0f;

struct OpenLoop
{
    float size;
    float offsetSeconds;
};

class ImpulseThroughOpenLoop : public ::testing::TestWithParam<OpenLoop>
{
};

TEST_P (ImpulseThroughOpenLoop, EachLineGivesOneQuarterWeightCopyAtItsDelay)
{
    const auto [sizeControl, offsetSeconds] = GetParam();
    MatrixReverb8x8 reverb;
    reverb.prepare (testRate);
    // The arrival times predicted below leave the size scale out, so they hold only while it is 1.
    ASSERT_EQ (reverb.getSizeScale(), 1.0f);

    // The latest arrival is held at 8000 samples and its window ends at 8003, so 8100 samples
    // contain every window.
    const auto output = run (reverb, impulse (8100), { sizeControl, 0.0f, 0.0f, 0.0f, 1.0f, offsetSeconds });
    // 1 - exp (-25000 * 2 pi / 8000) differs from 1 by about 3e-9, less than a float can show next
    // to 1. With a smaller coefficient the filter would leave a decaying tail, and the exact zeros
    // demanded between the arrivals would fail.
    ASSERT_EQ (reverb.getLowpassCoefficient(), 1.0f);

    // The pitch shifter at pitch 0: voice 0 reads the newest sample at the smallest window weight,
    // voice 1 reads half a buffer back at nearly full weight.
    const int fade = reverb.getPitchShifter().getFadeLength();
    const float nearVoice = 1.0f / static_cast<float> (fade);
    const float farVoice = static_cast<float> (fade - 1) / static_cast<float> (fade);

    struct Arrival
    {
        float position;
        float weight;
    };
    std::vector<Arrival> arrivals;
    const float sizeFactor = 2.6667f * sizeControl + 0.2f;
    for (int j = 0; j < 8; ++j)
    {
        // The offset lengthens the even lines and shortens the odd ones.
        const float swing = j % 2 == 0 ? offsetSeconds : -offsetSeconds;
        const float delay = std::min ((delayTime[7 + 10 * j] * sizeFactor + swing) * testRate, testRate);
        if (j == 0)
        {
            arrivals.push_back ({ delay, 0.25f * (0.15f + 0.85f * nearVoice) });
            arrivals.push_back ({ delay + static_cast<float> (fade), 0.25f * 0.85f * farVoice });
        }
        else
        {
            arrivals.push_back ({ delay, 0.25f });
        }
    }

    std::vector<bool> covered (output.size(), false);
    for (const auto& arrival : arrivals)
    {
        // A fractional delay spreads the impulse over four neighbouring samples whose weights
        // depend on the fraction, but their sum does not, so the sum is compared. A delay of 30.4
        // gives centre 30 and the window 27 to 33, wide enough for all four.
        const int centre = static_cast<int> (std::lround (arrival.position));
        float sum = 0.0f;
        for (int n = centre - 3; n <= centre + 3; ++n)
        {
            sum += output[static_cast<size_t> (n)];
            covered[static_cast<size_t> (n)] = true;
        }
        // The read position is rounded to float afresh at every write index, so the kernel's
        // weights sum to 1 only to about 1e-4 at these buffer positions.
        EXPECT_NEAR (sum, arrival.weight, 0.005f * arrival.weight) << "arrival near sample " << arrival.position;
    }
    for (size_t n = 0; n < output.size(); ++n)
        if (! covered[n])
            ASSERT_EQ (output[n], 0.0f) << "sample " << n << " lies between the arrivals";
}

// Size 0, the default 30 % and 100 % (line 7 then held at the one-second capacity), and the
// default size with a 1 ms offset of either sign.
INSTANTIATE_TEST_SUITE_P (MatrixReverb,
                          ImpulseThroughOpenLoop,
                          ::testing::Values (OpenLoop { 0.0f, 0.0f }, OpenLoop { 0.3f, 0.0f }, OpenLoop { 1.0f, 0.0f },
                                             OpenLoop { 0.3f, 0.001f }, OpenLoop { 0.3f, -0.001f }));

TEST (MatrixReverb, SilentInputGivesExactSilenceForAnyControls)
{
    MatrixReverb8x8 reverb;
    reverb.prepare (44100.0f);
    // The two sets put size, pitch and brightness at opposite ends and flip the signs of
    // modulation and offset, with the feedback high in both.
    for (const Controls c : { Controls { 1.0f, 0.3535f, 12.0f, 0.002f, 0.0f, 0.0001f },
                              Controls { 0.0f, 0.3535f, -12.0f, -0.002f, 1.0f, -0.0001f } })
        for (float y : run (reverb, std::vector<float> (5000, 0.0f), c))
            ASSERT_EQ (y, 0.0f);
}

TEST (MatrixReverb, LowpassCoefficientIsCachedPerCutoffAndRecomputedAfterPrepare)
{
    MatrixReverb8x8 reverb;
    reverb.prepare (48000.0f);
    // No brightness from 0 to 1 gives a cutoff below 20 Hz, so -1 matches none of them and forces
    // the first sample to compute the coefficient.
    EXPECT_EQ (reverb.getCachedCutoff(), -1.0f);

    struct Case
    {
        float brightness;
        float cutoff;
    };
    // The expected cutoff is 24980 * brightness^2 + 20, so 0.5 gives 6245 + 20 = 6265 Hz.
    for (const Case c : { Case { 0.0f, 20.0f }, Case { 0.5f, 6265.0f }, Case { 1.0f, 25000.0f } })
    {
        run (reverb, std::vector<float> (64, 0.0f), { 0.3f, 0.0f, 0.0f, 0.0f, c.brightness, 0.0f });
        EXPECT_EQ (reverb.getCachedCutoff(), c.cutoff);
        const float twoPiOverFs = static_cast<float> (2.0 * M_PI / 48000.0);
        EXPECT_EQ (reverb.getLowpassCoefficient(), 1.0f - std::exp (-c.cutoff * twoPiOverFs)) << c.brightness;
    }

    const float coefficientAt48k = reverb.getLowpassCoefficient();
    reverb.prepare (96000.0f);
    EXPECT_EQ (reverb.getCachedCutoff(), -1.0f) << "a new rate forgets the cached cutoff";
    EXPECT_EQ (reverb.getLowpassCoefficient(), coefficientAt48k) << "until the first sample";

    // Brightness is 1 again, so the cutoff is the same 25000 Hz as before prepare. Had the cached
    // cutoff survived, it would match and the coefficient for 48 kHz would stay in use.
    run (reverb, std::vector<float> (1, 0.0f), { 0.3f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f });
    EXPECT_EQ (reverb.getLowpassCoefficient(),
               1.0f - std::exp (-25000.0f * static_cast<float> (2.0 * M_PI / 96000.0)));
}

struct PitchStep
{
    float semitones;
    float phaseStep;
};

class PitchShifterPhase : public ::testing::TestWithParam<PitchStep>
{
};

TEST_P (PitchShifterPhase, VoicesAdvanceByThePitchRatioPerSample)
{
    const auto [semitones, phaseStep] = GetParam();
    MatrixReverb8x8 reverb;
    reverb.prepare (44100.0f);
    const auto& shifter = reverb.getPitchShifter();
    // 44100 * 0.397 = 17507.7 is cut to 17507 slots. The second voice starts exactly half a buffer
    // on, which for an odd size is a fractional position.
    ASSERT_EQ (shifter.getSize(), 17507);
    EXPECT_EQ (shifter.getOffset (0), 0.0f);
    EXPECT_EQ (shifter.getOffset (1), 8753.5f);

    // Even at the ratio 2 the phase reaches only 2000 after 1000 samples, well short of the 17507
    // slots, so it has not wrapped and can be compared with a plain product.
    const int samples = 1000;
    run (reverb, noise (samples, 0.5f), { 0.3f, 0.2f, semitones, 0.0f, 1.0f, 0.0f });
    for (int voice = 0; voice < 2; ++voice)
        EXPECT_NEAR (shifter.getPhase (voice), phaseStep * samples, 0.01f) << "voice " << voice;
}

INSTANTIATE_TEST_SUITE_P (MatrixReverb,
                          PitchShifterPhase,
                          ::testing::Values (PitchStep { 0.0f, 1.0f }, PitchStep { 12.0f, 2.0f }, PitchStep { -12.0f, 0.5f },
                                             PitchStep { 7.0f, 1.4983071f }));

TEST (MatrixReverb, ResetSilencesEverythingButTheCoefficientCache)
{
    MatrixReverb8x8 reverb;
    reverb.prepare (44100.0f);
    const Controls loud { 0.7f, 0.3535f, 12.0f, 0.001f, 0.4f, -0.0001f };
    run (reverb, noise (30000, 1.0f), loud);
    const float cutoff = reverb.getCachedCutoff();
    const float coefficient = reverb.getLowpassCoefficient();
    // This proves that the run left something behind; otherwise the zeros checked after reset
    // would mean nothing.
    ASSERT_NE (reverb.getLineOutput (3), 0.0f);

    reverb.reset();

    EXPECT_EQ (reverb.getCachedCutoff(), cutoff);
    EXPECT_EQ (reverb.getLowpassCoefficient(), coefficient);
    for (int j = 0; j < 8; ++j)
    {
        EXPECT_EQ (reverb.getLineOutput (j), 0.0f);
        const auto& line = reverb.getLine (j);
        for (int i = 0; i < line.getSize(); ++i)
            ASSERT_EQ (line.getBuffer()[i], 0.0f) << "line " << j << " slot " << i;
    }
    EXPECT_EQ (reverb.getPitchShifter().getPhase (0), 0.0f);
    EXPECT_EQ (reverb.getPitchShifter().getPhase (1), 0.0f);

    // The pitch buffer and the filter state are not read directly above, so they are checked by
    // ear: 20000 silent samples outlast the 17507 slots of the pitch buffer, and a leftover value
    // would reach the output.
    for (float y : run (reverb, std::vector<float> (20000, 0.0f), loud))
        ASSERT_EQ (y, 0.0f) << "the pitch buffer and low-pass kept something";
}

TEST (MatrixReverb, UnpreparedReverbOutputsSilence)
{
    MatrixReverb8x8 reverb;
    for (float y : run (reverb, impulse (64), {}))
        EXPECT_EQ (y, 0.0f);
}
} // namespace

namespace
{
// The two channels' reverbs run side by side in one loop; each must give exactly what its own
// processBlock gives, with moving controls and the opposite channel offsets.
TEST (MatrixReverb, PairGivesEachReverbItsOwnResult)
{
    const int n = 6000;
    const auto left = noise (static_cast<size_t> (n), 0.8f);
    // Both calls start from the same seed, so the first 17 samples are dropped to make the right
    // input differ from the left.
    auto right = noise (static_cast<size_t> (n) + 17, 0.8f);
    right.erase (right.begin(), right.begin() + 17);
    std::vector<float> size (n), feedback (n), pitch (n), modulation (n), brightness (n);
    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t> (k);
        const float x = static_cast<float> (k) / static_cast<float> (n);
        size[i] = 0.2f + 0.6f * x;
        feedback[i] = 0.3535f * (1.0f - 0.5f * x);
        pitch[i] = -12.0f + 24.0f * x;
        modulation[i] = 0.002f * std::sin (20.0f * x);
        brightness[i] = 1.0f - x;
    }

    MatrixReverb8x8 pairLeft, pairRight, soloLeft, soloRight;
    for (auto* reverb : { &pairLeft, &pairRight, &soloLeft, &soloRight })
        reverb->prepare (44100.0f);

    std::vector<float> pairOutL (n), pairOutR (n), soloOutL (n), soloOutR (n);
    // Splitting the run into six calls also checks that the state is carried from one block to the
    // next in the same way on both paths.
    for (int start = 0; start < n; start += 1000)
    {
        const int count = std::min (1000, n - start);
        const auto at = [start] (auto& v) { return v.data() + start; };
        MatrixReverb8x8::processPair (pairLeft, pairRight, left.data() + start, right.data() + start, at (size), at (feedback),
                                      at (pitch), at (modulation), at (brightness), -0.0001f, 0.0001f, at (pairOutL),
                                      at (pairOutR), count);
        soloLeft.processBlock (left.data() + start, at (size), at (feedback), at (pitch), at (modulation), at (brightness),
                               -0.0001f, at (soloOutL), count);
        soloRight.processBlock (right.data() + start, at (size), at (feedback), at (pitch), at (modulation), at (brightness),
                                0.0001f, at (soloOutR), count);
    }
    EXPECT_EQ (pairOutL, soloOutL);
    EXPECT_EQ (pairOutR, soloOutR);
    // If the two channels were equal, the comparisons above could not notice swapped inputs,
    // offsets or outputs.
    EXPECT_NE (pairOutL, pairOutR);
}
} // namespace
