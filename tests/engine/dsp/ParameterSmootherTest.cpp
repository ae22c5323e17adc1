#include "engine/dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;
constexpr int block = 512;

struct Glide
{
    const char* what;
    float from;
    float to;
    float smoothingTime;
};

void PrintTo (const Glide& glide, std::ostream* os)
{
    *os << glide.what;
}

// The distance from the larger of two values to the next float away from zero.
float ulpOfLarger (float a, float b)
{
    const float larger = std::max (std::abs (a), std::abs (b));
    return std::nextafter (larger, std::numeric_limits<float>::infinity()) - larger;
}

class SmootherGlide : public ::testing::TestWithParam<Glide>
{
};

// Sample by sample the one-pole recurrence in float, unchanged, until the first step that leaves
// the value where it was; from that sample on one float towards the target per sample, then the
// target itself, and the blocks after it are constant. Once the exponential has slowed down
// (three time constants) no step is larger than the one before it by more than the rounding of
// a float: the walk's one-float steps are no larger than the exponential's last ones, where
// taking the target at once would be a step many floats long.
TEST_P (SmootherGlide, FollowsTheOnePoleThenWalksOneFloatAtATimeOntoTheTarget)
{
    const auto& glide = GetParam();
    ParameterSmoother smoother;
    smoother.prepare (glide.smoothingTime, rate);
    std::vector<float> out (block);
    smoother.jumpAtNextBlock();
    smoother.processBlock (glide.from, out.data(), 1);

    float expected = glide.from;
    bool stalled = false;
    std::vector<float> glided { glide.from };
    for (int blocks = 0; glided.back() != glide.to && blocks < 2000; ++blocks)
    {
        smoother.processBlock (glide.to, out.data(), block);
        for (int k = 0; k < block; ++k)
        {
            const float next = expected + (glide.to - expected) * smoother.coeff;
            stalled = stalled || next == expected;
            expected = stalled ? (expected == glide.to ? glide.to : std::nextafter (expected, glide.to)) : next;
            ASSERT_EQ (out[static_cast<size_t> (k)], expected) << "block " << blocks << ", sample " << k;
        }
        glided.insert (glided.end(), out.begin(), out.end());
    }
    ASSERT_TRUE (stalled) << "the one-pole never stopped moving";
    ASSERT_EQ (glided.back(), glide.to) << "the glide never arrived";
    EXPECT_EQ (smoother.current, glide.to);

    smoother.processBlock (glide.to, out.data(), block);
    EXPECT_EQ (out, std::vector<float> (block, glide.to));

    const auto threeTimeConstants = static_cast<size_t> (3.0 * glide.smoothingTime * rate / (2.0 * M_PI));
    for (size_t n = threeTimeConstants; n + 1 < glided.size(); ++n)
    {
        const float step = std::abs (glided[n + 1] - glided[n]);
        const float before = std::abs (glided[n] - glided[n - 1]);
        ASSERT_LE (step, before + ulpOfLarger (glided[n + 1], glided[n]))
            << "sample " << n << " of the glide: a step of " << step << " after one of " << before;
    }
}

// Near 1 s of pre-delay and on Size's long glide the distance that the one-pole leaves is many
// floats: the fault showed there as a jump of 2.7 and of 29 samples in the delay lines.
INSTANTIATE_TEST_SUITE_P (ParameterSmoother,
                          SmootherGlide,
                          ::testing::Values (Glide { "level fading in", 0.0f, 1.0f, 0.25f },
                                             Glide { "level turned down", 1.0f, 0.25f, 0.25f },
                                             Glide { "size growing slowly", 0.0f, 0.3f, 2.5f },
                                             Glide { "size from 30 to 70 percent", 0.3f, 0.7f, 2.5f },
                                             Glide { "pre-delay", 0.0f, 0.1f, 0.25f },
                                             Glide { "pre-delay from 100 to 150 ms", 0.1f, 0.15f, 0.25f },
                                             Glide { "pre-delay from 900 to 1000 ms", 0.9f, 1.0f, 0.25f },
                                             Glide { "pitch from the bottom to the top", -12.0f, 12.0f, 0.25f }));
} // namespace
