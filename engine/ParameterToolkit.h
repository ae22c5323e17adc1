/*
 * Declares the parts a plugin parameter is assembled from. A ParameterMapping selects a pair of
 * curve functions, a ParameterUnit selects a text function, and the two factories take these
 * choices together with id, name, range and default. The curves share one signature and the text
 * functions another, so a getter can return whichever was selected as a plain std::function value.
 * The factories return a unique_ptr, so the caller owns the parameter until it moves it on.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Builds the framework's parameter objects from a short description: range, default, display
// unit and normalisation curve.
namespace morwendal
{
enum class ParameterMapping
{
    Linear = 0,
    Quadratic = 1,
    Cubic = 2
};

enum class ParameterUnit
{
    Text = 0,
    Decibel = 1,
    Degree = 2,
    Hz = 3,
    Millisecond = 4,
    BipolarMillisecond = 5,
    Percent = 6,
    BipolarPercent = 7,
    Semitone = 8,
    Speed = 9,
    Interpolation = 10
};

using MapFunction = std::function<float (float, float, float)>;
using TextFunction = std::function<juce::String (float, int)>;

// Curves: (start, end, normalised) -> real and (start, end, real) -> normalised.
float morwendalLinearMapFunction (float start, float end, float normalised);
float morwendalQuadraticMapFunction (float start, float end, float normalised);
float morwendalCubicMapFunction (float start, float end, float normalised);
// The signature is the same as for the forward curves, so the compiler cannot catch a swap: the
// third argument here is a real value between start and end, not a normalised one.
float morwendalLinearUnMapFunction (float start, float end, float value);
float morwendalQuadraticUnMapFunction (float start, float end, float value);
float morwendalCubicUnMapFunction (float start, float end, float value);

// Value-to-text functions: (real value, maximum length) -> text. The length is ignored.
juce::String createTextValue (float value, int maximumLength);
juce::String createDecibelValue (float value, int maximumLength);
juce::String createDegreeValue (float value, int maximumLength);
juce::String createHzValue (float value, int maximumLength);
juce::String createMillisecondValue (float value, int maximumLength);
juce::String createBipolarMillisecondValue (float value, int maximumLength);
juce::String createPercentValue (float value, int maximumLength);
juce::String createBipolarPercentValue (float value, int maximumLength);
juce::String createSemitoneValue (float value, int maximumLength);
juce::String createSpeedValue (float value, int maximumLength);
juce::String createInterpolationValue (float value, int maximumLength);

MapFunction getMapFunction (ParameterMapping mapping);
// Must be given the same mapping as getMapFunction; with a mismatched pair a value would shift on
// its way to normalised form and back.
MapFunction getUnMapFunction (ParameterMapping mapping);
TextFunction getTextFunction (ParameterUnit unit);

// juce::Range holds only the two ends, without skew or step, so the shape between them has to come
// in through mapping.
std::unique_ptr<juce::AudioParameterFloat> createContinuousParameter (juce::String id,
                                                                      juce::String name,
                                                                      juce::Range<float> range,
                                                                      float defaultValue,
                                                                      ParameterUnit unit,
                                                                      ParameterMapping mapping);

// Takes no mapping, since AudioParameterInt spaces its whole steps evenly.
std::unique_ptr<juce::AudioParameterInt> createIntegerParameter (juce::String id,
                                                                 juce::String name,
                                                                 juce::Range<int> range,
                                                                 int defaultValue,
                                                                 ParameterUnit unit);
} // namespace morwendal
