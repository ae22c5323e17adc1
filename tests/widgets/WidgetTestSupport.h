/*
 * Gives the widget tests a processor to work on, recorders for both sides of a parameter, and
 * helpers that draw components, inspect pixels and build mouse events. A test derives from
 * ProcessorFixture, connects its widget or attachment to state(), and changes values either
 * through that object or directly on parameter(). RecordingListener then holds what the widget
 * side was told, and ParameterRecorder counts what the host side would see. The image helpers work
 * on plain images, so they also serve tests without a processor.
 */
#pragma once

#include "engine/MorwendalTemplateAudioProcessor.h"
#include "widgets/Morwendal_ParameterListener.h"
#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tessarine::test
{
// What a widget is told through Morwendal_ParameterListener.
struct RecordingListener : morwendal::Morwendal_ParameterListener
{
    struct Call
    {
        juce::RangedAudioParameter* parameter;
        float value;
        bool onMessageThread;
    };

    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override
    {
        // The thread is noted during the call, as it cannot be found out afterwards. The vector
        // has no lock, so tests read it on the message thread, where the calls are expected.
        calls.push_back ({ parameter, value, juce::MessageManager::getInstance()->isThisTheMessageThread() });
    }

    std::vector<Call> calls;
};

// The host's view of one parameter: value changes and gesture begin / end, as the parameter's
// own listeners see them.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::RangedAudioParameter& observed) : parameter (observed)
    {
        parameter.addListener (this);
    }

    // The parameter must outlive the recorder. In a test body it does, because the processor
    // belongs to the fixture and is destroyed after the local variables.
    ~ParameterRecorder() override { parameter.removeListener (this); }

    // Atomic because a parameter calls its listeners on the thread that changes it, which need not
    // be the test's own.
    std::atomic<int> valueChanges { 0 };
    std::atomic<int> gestureBegins { 0 };
    std::atomic<int> gestureEnds { 0 };

private:
    void parameterValueChanged (int, float) override { ++valueChanges; }
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the chosen member.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }

    juce::RangedAudioParameter& parameter;
};

// A processor with its ten parameters, reset to their defaults for each test.
class ProcessorFixture : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& state() { return processor.getValueTreeState(); }

    // For ids the processor has: the result is a reference and cannot stand for "none". Tests of
    // unknown ids pass them to the widget or attachment instead.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = state().getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Converts the stored 0 to 1 position into the parameter's own range, so Size at 0.2 reads 20.
    float realValue (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // GoogleTest builds a new fixture object for each test, so no value or listener carries over
    // from one test to the next.
    MorwendalTemplateAudioProcessor processor;
};

// Renders a component's own paint routine into a transparent ARGB image.
inline juce::Image renderComponent (juce::Component& component)
{
    // The component needs its size set beforehand, because the image takes its dimensions from it.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    // Calling paint directly leaves out child components and anything drawn over them.
    component.paint (g);
    return image;
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (matches (image.getPixelAt (x, y)))
                ++count;

    return count;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Comparing sizes first also keeps the loop below from reading outside the second image.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline int countVisiblePixels (const juce::Image& image)
{
    // Counts even the faintest antialiased edge pixel, so the result depends on the exact glyph or
    // shape outline.
    return countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 0; });
}

// Alpha-weighted centre of the pixels that match.
inline juce::Point<float> centreOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
{
    double sumX = 0, sumY = 0, weight = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (auto c = image.getPixelAt (x, y); matches (c))
            {
                const auto a = c.getFloatAlpha();
                // The 0.5 moves from a pixel's left edge to its middle. Pixels 2 and 3 of a row
                // with alphas 1 and 0.5 give (2.5 + 1.75) / 1.5, about 2.83, so the fainter pixel
                // pulls less.
                sumX += (x + 0.5) * a;
                sumY += (y + 0.5) * a;
                weight += a;
            }

    // With no match, or only fully transparent ones, the weight is 0 and the origin is returned
    // instead of dividing by zero.
    return weight > 0 ? juce::Point<float> ((float) (sumX / weight), (float) (sumY / weight)) : juce::Point<float>();
}

// A mouse event on a component as the framework would deliver it; position in the component's
// own coordinates.
inline juce::MouseEvent mouseEventAt (juce::Component& component,
                                      juce::Point<float> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                      int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The same position and time are given for the event and for the mouse-down, and the last
    // argument says that the mouse was not dragged, so the event describes a click in place. A
    // test of a drag needs an event built differently.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                             numberOfClicks, false);
}
} // namespace tessarine::test
