#include "widgets/Morwendal_ParameterAttachment.h"

namespace morwendal
{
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

    // Compared as real values: a widget's position came from the parameter's value and maps
    // back onto it exactly. Taken through the curve and back, a position can come out a few
    // float steps off (on the squared Frequency curve for about 0.6 % of values, and by more
    // than the float resolution for some), which the framework's exact check would send to the
    // host as a change.
    const auto value = parameter->convertFrom0to1 (normalisedValue);

    if (value == parameter->convertFrom0to1 (parameter->getValue()))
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
