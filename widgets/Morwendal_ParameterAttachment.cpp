#include "widgets/Morwendal_ParameterAttachment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morwendal
{
namespace
{
// Equal within the float resolution of the larger value, or both next to zero. An exact
// comparison would let a value round-tripped through the parameter's curve count as a change
// and notify the host for nothing.
bool isApproximatelyEqual (float a, float b)
{
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace

Morwendal_ParameterAttachment::Morwendal_ParameterAttachment (juce::AudioProcessorValueTreeState& state,
                                                              juce::String parameterID)
    : parameter (state.getParameter (parameterID))
{
    if (parameter == nullptr)
        return;
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    parameter->addListener (this);
    startTimerHz (kUpdatesPerSecond);
}

Morwendal_ParameterAttachment::~Morwendal_ParameterAttachment()
{
    // Once this returns no thread calls back any more; a change still flagged is never passed on.
    if (parameter != nullptr)
        parameter->removeListener (this);
    stopTimer();
    listener = nullptr;
}

void Morwendal_ParameterAttachment::setListener (Morwendal_ParameterListener* newListener)
{
    listener = newListener;

    if (parameter != nullptr)
        notify (parameter->getValue());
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
    const auto normalised = parameter->convertTo0to1 (value);
    const auto current = parameter->getValue();

    if (isApproximatelyEqual (normalised, current) || value == parameter->convertFrom0to1 (current))
        return;

    parameter->setValueNotifyingHost (normalised);
}

void Morwendal_ParameterAttachment::resetToDefault()
{
    if (parameter != nullptr)
        setNormalisedValue (parameter->getDefaultValue());
}

void Morwendal_ParameterAttachment::beginGesture()
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void Morwendal_ParameterAttachment::endGesture()
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

int Morwendal_ParameterAttachment::getNumSteps() const
{
    return parameter != nullptr ? parameter->getNumSteps() : 0;
}

void Morwendal_ParameterAttachment::parameterValueChanged (int, float normalisedValue)
{
    // The framework's own message-thread check takes a lock, so it is asked only on the thread
    // this attachment last saw as the message thread; every other thread just raises the flag.
    if (juce::Thread::getCurrentThreadId() == messageThread.load (std::memory_order_relaxed)
        && juce::MessageManager::getInstance()->isThisTheMessageThread())
        notify (normalisedValue);
    else
        changedElsewhere.store (true, std::memory_order_release);
}

void Morwendal_ParameterAttachment::timerCallback()
{
    // A host may hand the message thread over to its own UI thread while the editor is open.
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    // The value the parameter has now, never an older one seen by the other thread: a change
    // made here in between has been passed on already, and passing it on again changes nothing.
    if (changedElsewhere.exchange (false, std::memory_order_acquire))
        notify (parameter->getValue());
}

void Morwendal_ParameterAttachment::notify (float normalisedValue)
{
    if (listener != nullptr)
        listener->parameterChanged (parameter, parameter->convertFrom0to1 (normalisedValue));
}
} // namespace morwendal
