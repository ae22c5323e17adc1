/*
 * Converts parameter values between the host's 0 to 1 scale and plain units, turns plain values
 * into display text, and builds JUCE parameters from these pieces. The two functions at the end
 * are where it comes together: they pick a mapping, its inverse and a text function by enum and
 * hand them to JUCE, which calls them later to convert or show a value. The functions keep no
 * state, so a result depends on the arguments alone. A mapping and its inverse must change
 * together, or a value would shift on its way to the host and back.
 */
#include "engine/ParameterToolkit.h"

#include <cmath>
#include <limits>

namespace morwendal
{
namespace
{
float clampUnit (float p)
{
    return juce::jlimit (0.0f, 1.0f, p);
}

// Fraction of the range covered by value, 0 below start and 1 above end.
float rangeFraction (float start, float end, float value)
{
    // A NaN fails this comparison and so counts as 0. The range must not be empty, since equal
    // ends would divide 0 by 0. With a range of 0.05 to 5, the value 0.5 gives 0.45 / 4.95, about
    // 0.09.
    const float distance = value >= start ? std::fmin (value, end) - start : 0.0f;
    return distance / (end - start);
}

juce::String decimals (float value, int places)
{
    return juce::String (static_cast<double> (value), places);
}

// Drops the sign so that callers can express it themselves, as a prefix or a word.
juce::String magnitude (float value, int places)
{
    return decimals (std::fabs (value), places);
}

// "- m unit", "+ m unit", or zeroText for zero of either sign.
juce::String signedText (float value, const juce::String& m, const juce::String& unit, const juce::String& zeroText)
{
    // The sign comes from the unrounded value, so 0.04 shown with one decimal reads "+ 0.0". A NaN
    // fails both tests and ends at zeroText.
    if (value < 0.0f)
        return "- " + m + unit;
    if (value > 0.0f)
        return "+ " + m + unit;
    return zeroText;
}

bool showsWholeMilliseconds (float value)
{
    return value >= 50.0f || value <= -50.0f;
}
} // namespace

float morwendalLinearMapFunction (float start, float end, float normalised)
{
    return start + clampUnit (normalised) * (end - start);
}

// Squaring gives the low values more of the control's travel: with 0.05 to 5, the middle position
// 0.5 maps to 0.05 + 0.25 x 4.95 = 1.2875.
float morwendalQuadraticMapFunction (float start, float end, float normalised)
{
    return start + clampUnit (normalised * normalised) * (end - start);
}

// Bends further than the square: with 0 to 100, position 0.5 maps to 12.5 instead of 25.
float morwendalCubicMapFunction (float start, float end, float normalised)
{
    return start + clampUnit (normalised * normalised * normalised) * (end - start);
}

float morwendalLinearUnMapFunction (float start, float end, float value)
{
    return rangeFraction (start, end, value);
}

// Undoes the squaring: with 0 to 100, the value 25 is the fraction 0.25 and returns to position
// 0.5. Values below start become 0 before the root, so it gets no negative number.
float morwendalQuadraticUnMapFunction (float start, float end, float value)
{
    return std::sqrt (rangeFraction (start, end, value));
}

float morwendalCubicUnMapFunction (float start, float end, float value)
{
    return std::cbrt (rangeFraction (start, end, value));
}

// Drops the fraction towards zero: 3.9 becomes "3" and -3.9 becomes "-3".
juce::String createTextValue (float value, int)
{
    // The limits are doubles because a float cannot hold 2147483647; it would round up to
    // 2147483648 and let that value through to the int cast, where it does not fit.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    const double truncated = std::trunc (static_cast<double> (value));
    // The negated test also catches a NaN, which fails both comparisons and then prints the
    // largest int.
    if (! (truncated >= lowest && truncated <= highest))
        return juce::String (truncated < 0.0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    return juce::String (static_cast<int> (truncated));
}

juce::String createDecibelValue (float value, int)
{
    const auto m = magnitude (value, 1);
    return signedText (value, m, " dB", m + " dB");
}

juce::String createDegreeValue (float value, int)
{
    return magnitude (value, 1) + " deg";
}

// 440 reads "440.0 Hz", 0.5 reads "0.50 Hz" and 1500 reads "1.50 kHz".
juce::String createHzValue (float value, int)
{
    if (value >= 1000.0f)
        return decimals (value * 0.001f, 2) + " kHz";
    return decimals (value, value < 10.0f ? 2 : 1) + " Hz";
}

juce::String createMillisecondValue (float value, int)
{
    auto text = decimals (value, 1);
    // Removes the point and the one decimal, so 120.7 reads "120 ms". This relies on the text
    // having exactly one decimal.
    if (value >= 50.0f)
        text = text.dropLastCharacters (2);
    return text + " ms";
}

// -1000 reads "- 1000 ms" and 1.5 reads "+ 1.5 ms"; the decimal goes from 50 ms upwards in either
// direction.
juce::String createBipolarMillisecondValue (float value, int)
{
    auto m = magnitude (value, 1);
    if (showsWholeMilliseconds (value))
        m = m.dropLastCharacters (2);
    return signedText (value, m, " ms", "0 ms");
}

juce::String createPercentValue (float value, int)
{
    return decimals (value, 1) + " %";
}

juce::String createBipolarPercentValue (float value, int)
{
    const auto m = magnitude (value, 1);
    return signedText (value, m, " %", m + " %");
}

juce::String createSemitoneValue (float value, int)
{
    const auto m = magnitude (value, 0);
    return signedText (value, m, " st", m + " st");
}

// The direction is a word instead of a sign: -1.5 reads "1.50 rev".
juce::String createSpeedValue (float value, int)
{
    const auto m = magnitude (value, 2);
    if (value < 0.0f)
        return m + " rev";
    if (value > 0.0f)
        return m + " fwd";
    return "stop";
}

// Matches the exact values 0, 1 and 2; anything in between gives an empty text.
juce::String createInterpolationValue (float value, int)
{
    if (value == 0.0f)
        return "Lo-Fi";
    if (value == 1.0f)
        return "Vintage";
    if (value == 2.0f)
        return "Modern";
    return {};
}

MapFunction getMapFunction (ParameterMapping mapping)
{
    switch (mapping)
    {
        case ParameterMapping::Quadratic: return morwendalQuadraticMapFunction;
        case ParameterMapping::Cubic:     return morwendalCubicMapFunction;
        case ParameterMapping::Linear:    break;
    }
    // Linear is returned after the switch, so an enum value that matches no case still gets a
    // usable function.
    return morwendalLinearMapFunction;
}

// Its cases must mirror those of getMapFunction, so that both pick the same curve.
MapFunction getUnMapFunction (ParameterMapping mapping)
{
    switch (mapping)
    {
        case ParameterMapping::Quadratic: return morwendalQuadraticUnMapFunction;
        case ParameterMapping::Cubic:     return morwendalCubicUnMapFunction;
        case ParameterMapping::Linear:    break;
    }
    return morwendalLinearUnMapFunction;
}

TextFunction getTextFunction (ParameterUnit unit)
{
    switch (unit)
    {
        case ParameterUnit::Decibel:            return createDecibelValue;
        case ParameterUnit::Degree:             return createDegreeValue;
        case ParameterUnit::Hz:                 return createHzValue;
        case ParameterUnit::Millisecond:        return createMillisecondValue;
        case ParameterUnit::BipolarMillisecond: return createBipolarMillisecondValue;
        case ParameterUnit::Percent:            return createPercentValue;
        case ParameterUnit::BipolarPercent:     return createBipolarPercentValue;
        case ParameterUnit::Semitone:           return createSemitoneValue;
        case ParameterUnit::Speed:              return createSpeedValue;
        case ParameterUnit::Interpolation:      return createInterpolationValue;
        case ParameterUnit::Text:               break;
    }
    return createTextValue;
}

std::unique_ptr<juce::AudioParameterFloat> createContinuousParameter (juce::String id,
                                                                      juce::String name,
                                                                      juce::Range<float> range,
                                                                      float defaultValue,
                                                                      ParameterUnit unit,
                                                                      ParameterMapping mapping)
{
    // JUCE takes the conversion from 0 to 1 first and the one back to 0 to 1 second; swapping them
    // would invert the curve.
    juce::NormalisableRange<float> normalisableRange (range.getStart(),
                                                      range.getEnd(),
                                                      getMapFunction (mapping),
                                                      getUnMapFunction (mapping));

    // The label stays empty because the text function already appends the unit.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction (getTextFunction (unit))
                                .withLabel ("")
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withMeta (false)
                                .withAutomatable (true)
                                .withInverted (false);

    // The default is given in plain units, such as 30 for 30 %, not as a 0 to 1 position.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                        name,
                                                        normalisableRange,
                                                        defaultValue,
                                                        attributes);
}

std::unique_ptr<juce::AudioParameterInt> createIntegerParameter (juce::String id,
                                                                 juce::String name,
                                                                 juce::Range<int> range,
                                                                 int defaultValue,
                                                                 ParameterUnit unit)
{
    auto text = getTextFunction (unit);
    // Adapts the float text function to the int signature that JUCE expects here. It captures text
    // by value because the parameter keeps calling it after this function has returned.
    auto intText = [text] (int value, int maximumLength) { return text (static_cast<float> (value), maximumLength); };

    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 0 },
                                                      name,
                                                      range.getStart(),
                                                      range.getEnd(),
                                                      defaultValue,
                                                      juce::AudioParameterIntAttributes()
                                                          .withLabel ("")
                                                          .withStringFromValueFunction (intText));
}
} // namespace morwendal
