#include "engine/dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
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

class SmootherGlide : public ::testing::TestWithParam<Glide>
{
};

// Sample by sample the one-pole recurrence in float, unchanged, until the first step that leaves
// the value where it was; from that sample on the target itself, and the blocks after it are
// constant.
TEST_P (SmootherGlide, FollowsTheOnePoleUntilAStepNoLongerMovesThenHoldsTheTarget)
{
    const auto& glide = GetParam();
    constexpr int block = 512;
    ParameterSmoother smoother;
    smoother.prepare (glide.smoothingTime, 48000.0f);
    std::vector<float> out (block);
    smoother.jumpAtNextBlock();
    smoother.processBlock (glide.from, out.data(), 1);

    float glided = glide.from;
    bool arrived = false;
    int blocks = 0;
    for (; ! arrived && blocks < 2000; ++blocks)
    {
        smoother.processBlock (glide.to, out.data(), block);
        for (int k = 0; k < block; ++k)
        {
            const float next = glided + (glide.to - glided) * smoother.coeff;
            arrived = arrived || next == glided;
            glided = next;
            ASSERT_EQ (out[static_cast<size_t> (k)], arrived ? glide.to : glided) << "block " << blocks << ", sample " << k;
        }
    }
    ASSERT_TRUE (arrived) << "the glide never stalled";
    EXPECT_EQ (smoother.current, glide.to);

    smoother.processBlock (glide.to, out.data(), block);
    EXPECT_EQ (out, std::vector<float> (block, glide.to));
}

INSTANTIATE_TEST_SUITE_P (ParameterSmoother,
                          SmootherGlide,
                          ::testing::Values (Glide { "level fading in", 0.0f, 1.0f, 0.25f },
                                             Glide { "level turned down", 1.0f, 0.25f, 0.25f },
                                             Glide { "size growing slowly", 0.0f, 0.3f, 2.5f },
                                             Glide { "pre-delay", 0.0f, 0.1f, 0.25f },
                                             Glide { "pitch from the bottom to the top", -12.0f, 12.0f, 0.25f }));
} // namespace
