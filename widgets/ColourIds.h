#pragma once

// Colour IDs of the widget kit, looked up with juce::Component::findColour and set by the
// widgets' owners with setColour. Grouped by widget kind: 0x20001xx buttons, 0x20003xx knob,
// 0x20004xx pictures.
namespace morwendal
{
enum ColourIds
{
    buttonColourId = 0x2000100,
    buttonDownColourId = 0x2000101,
    knobPointerColourId = 0x2000300,
    knobBodyColourId = 0x2000301,
    pictureColourId = 0x2000400
};
} // namespace morwendal
