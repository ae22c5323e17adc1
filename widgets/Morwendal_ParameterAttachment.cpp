#include "widgets/Morwendal_ParameterAttachment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morwendal
{
namespace
{
// Equal within the float resolution of the larger value, or both next to zero. The framework's
// own check compares exactly, which would let a value round-tripped through the parameter's
// curve count as a change and notify the host for nothing.
bool isApproximatelyEqual (float a, float b)
{
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace

Morwendal_ParameterAttachment::Morwendal_ParameterAttachment (juce::AudioProcessorValueTreeState& treeState,
                                                              juce::String parameterID)
    : state (treeState)
{
    parameter = state.getParameter (parameterID);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                                  [this] (float value) { parameterChangeCallback (value); },
                                                                  nullptr);
}

Morwendal_ParameterAttachment::~Morwendal_ParameterAttachment()
{
    // Stops listening and cancels any update posted from another thread.
    attachment.reset();
    listener = nullptr;
}

void Morwendal_ParameterAttachment::setListener (Morwendal_ParameterListener* newListener)
{
    listener = newListener;

    if (parameter != nullptr && listener != nullptr)
        attachment->sendInitialUpdate();
}

void Morwendal_ParameterAttachment::setNormalisedValue (float normalisedValue)
{
    if (parameter == nullptr)
        return;

    // No change when the new value, normalised again, is within the float resolution of the
    // current one, or when both are the same real value: a widget's position came from the
    // parameter's value and maps back onto it exactly, while through the curve and back it can
    // come out a few float steps off (on the squared Frequency curve for some values by more
    // than the float resolution), which would reach the host as a change.
    const auto value = parameter->convertFrom0to1 (normalisedValue);
    const auto current = parameter->getValue();

    if (isApproximatelyEqual (parameter->convertTo0to1 (value), current) || value == parameter->convertFrom0to1 (current))
        return;

    attachment->setValueAsPartOfGesture (value);
}

void Morwendal_ParameterAttachment::resetToDefault()
{
    if (parameter != nullptr)
        setNormalisedValue (parameter->getDefaultValue());
}

void Morwendal_ParameterAttachment::beginGesture()
{
    if (parameter != nullptr)
        attachment->beginGesture();
}

void Morwendal_ParameterAttachment::endGesture()
{
    if (parameter != nullptr)
        attachment->endGesture();
}

int Morwendal_ParameterAttachment::getNumSteps() const
{
    return parameter != nullptr ? parameter->getNumSteps() : 0;
}

void Morwendal_ParameterAttachment::parameterChangeCallback (float value)
{
    if (listener != nullptr)
        listener->parameterChanged (parameter, value);
}
} // namespace morwendal
