/*
 * Pins the curves, display texts and factories of the parameter toolkit to expected results. Curve
 * functions are picked by ParameterMapping and called with start, end and a value; within the
 * range, the unmap direction must undo the map direction. Text functions are picked by
 * ParameterUnit and called with a real value and a length limit. The factory tests check that a
 * finished parameter combines its curve or range with its unit text.
 */
#include "engine/ParameterToolkit.h"

#include <gtest/gtest.h>

using namespace morwendal;

namespace
{
// Serves both directions: input is normalised and expected is real in the MapCurve rows, and the
// reverse in the UnMapCurve rows.
struct CurveCase
{
    ParameterMapping mapping;
    float start, end, input, expected;
};

class MapCurve : public ::testing::TestWithParam<CurveCase> {};
class UnMapCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P (MapCurve, MapsNormalisedToReal)
{
    const auto& c = GetParam();
    EXPECT_NEAR (getMapFunction (c.mapping) (c.start, c.end, c.input), c.expected, 1.0e-4f);
}

// The shape is applied first and then scaled to the range: quadratic 0.05 to 5 at 0.5 gives 0.05 +
// 4.95 * 0.25 = 1.2875. Below 0 the curves differ: linear and cubic stop at the start value, while
// quadratic -0.5 squares to 0.25 and gives 25.
INSTANTIATE_TEST_SUITE_P (Curves, MapCurve, ::testing::Values (
    CurveCase { ParameterMapping::Linear, -1000.0f, 1000.0f, 0.5f, 0.0f },
    CurveCase { ParameterMapping::Linear, -1000.0f, 1000.0f, 0.55f, 100.0f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, 0.5f, 25.0f },
    CurveCase { ParameterMapping::Quadratic, 0.05f, 5.0f, 0.5f, 1.2875f },
    CurveCase { ParameterMapping::Cubic, 0.0f, 100.0f, 0.5f, 12.5f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, -0.5f, 25.0f },
    CurveCase { ParameterMapping::Linear, 0.0f, 100.0f, -0.5f, 0.0f },
    CurveCase { ParameterMapping::Cubic, 0.0f, 100.0f, -0.5f, 0.0f },
    CurveCase { ParameterMapping::Linear, 0.0f, 100.0f, 1.5f, 100.0f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, 1.5f, 100.0f }));

TEST_P (UnMapCurve, MapsRealToNormalised)
{
    const auto& c = GetParam();
    EXPECT_NEAR (getUnMapFunction (c.mapping) (c.start, c.end, c.input), c.expected, 1.0e-4f);
}

// The position in the range goes through the matching root: quadratic 0.5 in 0.05 to 5 is sqrt
// (0.45 / 4.95) = 0.3015. The lower limit matters there, since the root of a negative position
// would be NaN.
INSTANTIATE_TEST_SUITE_P (Curves, UnMapCurve, ::testing::Values (
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, 25.0f, 0.5f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, 50.0f, 0.70710678f },
    CurveCase { ParameterMapping::Quadratic, 0.05f, 5.0f, 0.5f, 0.30151134f },
    CurveCase { ParameterMapping::Cubic, 0.0f, 100.0f, 12.5f, 0.5f },
    CurveCase { ParameterMapping::Linear, 0.0f, 100.0f, -5.0f, 0.0f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, -5.0f, 0.0f },
    CurveCase { ParameterMapping::Cubic, 0.0f, 100.0f, -5.0f, 0.0f },
    CurveCase { ParameterMapping::Linear, 0.0f, 100.0f, 500.0f, 1.0f },
    CurveCase { ParameterMapping::Quadratic, 0.0f, 100.0f, 500.0f, 1.0f },
    CurveCase { ParameterMapping::Cubic, 0.0f, 100.0f, 500.0f, 1.0f }));

TEST (Curves, UnMapUndoesMap)
{
    // The step of 1/16 is exact in a float, so x reaches 1.0 without drift and both ends are
    // tested. Negative x has no round trip: the quadratic curve maps -0.5 and 0.5 to the same
    // value.
    for (auto mapping : { ParameterMapping::Linear, ParameterMapping::Quadratic, ParameterMapping::Cubic })
        for (float x = 0.0f; x <= 1.0f; x += 0.0625f)
            EXPECT_NEAR (getUnMapFunction (mapping) (0.05f, 5.0f, getMapFunction (mapping) (0.05f, 5.0f, x)), x, 1.0e-5f);
}

// Here value is real, not normalised. Degree rows lose the sign, Speed rows turn it into a word,
// and Text rows cut toward zero.
struct TextCase
{
    ParameterUnit unit;
    float value;
    const char* expected;
};

class TextFunctions : public ::testing::TestWithParam<TextCase> {};

TEST_P (TextFunctions, FormatValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (getTextFunction (c.unit) (c.value, 100), juce::String (c.expected)) << "value " << c.value;
    // A limit of 4 is shorter than "0.05 Hz", yet the text must stay whole, with its unit.
    EXPECT_EQ (getTextFunction (c.unit) (c.value, 4), juce::String (c.expected)) << "short limit, value " << c.value;
}

// The format follows the value before rounding, so 9.999 Hz keeps two decimals as "10.00 Hz" and
// 999.96 Hz does not switch to kHz. Signs do the same: 0.04 gives "+ 0.0 ms", while both zeros
// have none. From 50 ms on the decimal is dropped, with 50.94 giving 50 and 50.96 giving 51. The
// tie 12.25 goes to 12.2, and 99.95f lies just below 99.95. Interpolation needs an exact index, so
// 1.5 gives an empty text.
INSTANTIATE_TEST_SUITE_P (Units, TextFunctions, ::testing::Values (
    TextCase { ParameterUnit::Hz, 0.05f, "0.05 Hz" },
    TextCase { ParameterUnit::Hz, 0.5f, "0.50 Hz" },
    TextCase { ParameterUnit::Hz, 1.2875f, "1.29 Hz" },
    TextCase { ParameterUnit::Hz, 5.0f, "5.00 Hz" },
    TextCase { ParameterUnit::Hz, 9.999f, "10.00 Hz" },
    TextCase { ParameterUnit::Hz, 10.0f, "10.0 Hz" },
    TextCase { ParameterUnit::Hz, 999.96f, "1000.0 Hz" },
    TextCase { ParameterUnit::Hz, 1000.0f, "1.00 kHz" },
    TextCase { ParameterUnit::Hz, 20000.0f, "20.00 kHz" },
    TextCase { ParameterUnit::Millisecond, 12.34f, "12.3 ms" },
    TextCase { ParameterUnit::Millisecond, 49.96f, "50.0 ms" },
    TextCase { ParameterUnit::Millisecond, 50.0f, "50 ms" },
    TextCase { ParameterUnit::Millisecond, 50.94f, "50 ms" },
    TextCase { ParameterUnit::Millisecond, 50.96f, "51 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, 100.0f, "+ 100 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, -12.34f, "- 12.3 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, 0.0f, "0 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, -0.0f, "0 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, 0.04f, "+ 0.0 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, -0.04f, "- 0.0 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, 49.96f, "+ 50.0 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, -50.0f, "- 50 ms" },
    TextCase { ParameterUnit::BipolarMillisecond, 1000.0f, "+ 1000 ms" },
    TextCase { ParameterUnit::Percent, 30.0f, "30.0 %" },
    TextCase { ParameterUnit::Percent, 100.0f, "100.0 %" },
    TextCase { ParameterUnit::Percent, 99.95f, "99.9 %" },
    TextCase { ParameterUnit::Percent, 12.25f, "12.2 %" },
    TextCase { ParameterUnit::BipolarPercent, 0.0f, "0.0 %" },
    TextCase { ParameterUnit::BipolarPercent, -25.0f, "- 25.0 %" },
    TextCase { ParameterUnit::Decibel, 0.0f, "0.0 dB" },
    TextCase { ParameterUnit::Decibel, -0.0f, "0.0 dB" },
    TextCase { ParameterUnit::Decibel, -6.0f, "- 6.0 dB" },
    TextCase { ParameterUnit::Decibel, 3.0f, "+ 3.0 dB" },
    TextCase { ParameterUnit::Semitone, 12.0f, "+ 12 st" },
    TextCase { ParameterUnit::Semitone, -7.0f, "- 7 st" },
    TextCase { ParameterUnit::Semitone, 0.0f, "0 st" },
    TextCase { ParameterUnit::Degree, -45.0f, "45.0 deg" },
    TextCase { ParameterUnit::Speed, -1.5f, "1.50 rev" },
    TextCase { ParameterUnit::Speed, 0.25f, "0.25 fwd" },
    TextCase { ParameterUnit::Speed, 0.0f, "stop" },
    TextCase { ParameterUnit::Interpolation, 0.0f, "Lo-Fi" },
    TextCase { ParameterUnit::Interpolation, 1.0f, "Vintage" },
    TextCase { ParameterUnit::Interpolation, 2.0f, "Modern" },
    TextCase { ParameterUnit::Interpolation, 1.5f, "" },
    TextCase { ParameterUnit::Interpolation, 3.0f, "" },
    TextCase { ParameterUnit::Text, 3.9f, "3" },
    TextCase { ParameterUnit::Text, -3.9f, "-3" }));

TEST (Factories, ContinuousParameterUsesCurveAndUnit)
{
    std::unique_ptr<juce::RangedAudioParameter> parameter = createContinuousParameter (
        "Return", "Return", { 0.0f, 100.0f }, 50.0f, ParameterUnit::Percent, ParameterMapping::Quadratic);
    EXPECT_EQ (parameter->getParameterID(), "Return");
    EXPECT_EQ (parameter->getName (100), "Return");
    EXPECT_EQ (parameter->getVersionHint(), 0);
    EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), 50.0f);
    EXPECT_NEAR (parameter->getDefaultValue(), 0.70710678f, 1.0e-5f);
    EXPECT_EQ (parameter->getText (0.5f, 100), "25.0 %");
    // The text already ends in the unit, so a label would show it twice in hosts that append one.
    EXPECT_EQ (parameter->getLabel(), "");
    EXPECT_TRUE (parameter->isAutomatable());
    EXPECT_FALSE (parameter->isMetaParameter());
    EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_NEAR (parameter->getValueForText ("25"), 0.5f, 1.0e-5f);
}

TEST (Factories, IntegerParameterUsesUnitText)
{
    auto integer = createIntegerParameter ("Pitch", "Pitch", { -12, 12 }, 12, ParameterUnit::Semitone);
    EXPECT_EQ (integer->get(), 12);
    // get() belongs to the integer type, not to RangedAudioParameter, so it is called before
    // ownership moves; integer is empty afterwards.
    std::unique_ptr<juce::RangedAudioParameter> parameter = std::move (integer);
    EXPECT_FLOAT_EQ (parameter->getDefaultValue(), 1.0f);
    EXPECT_EQ (parameter->getText (0.0f, 100), "- 12 st");
    EXPECT_EQ (parameter->getText (0.5f, 100), "0 st");
    EXPECT_EQ (parameter->getText (1.0f, 2), "+ 12 st");
    EXPECT_EQ (parameter->getLabel(), "");
}
} // namespace
