#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's palette. Each "dark" colour is its partner at alpha 0x20, for translucent fills;
// `dark` itself is an opaque grey of its own.
namespace morwendal::Colours
{
inline const juce::Colour background { 0xff2a2a2au };
inline const juce::Colour white      { 0xffdcdcdcu };
inline const juce::Colour grey       { 0xff808080u };
inline const juce::Colour dark       { 0xff404040u };
inline const juce::Colour black      { 0xff000000u };
inline const juce::Colour red        { 0xffe65758u };
inline const juce::Colour darkRed    { 0x20e65758u };
inline const juce::Colour orange     { 0xfff4824bu };
inline const juce::Colour darkOrange { 0x20f4824bu };
inline const juce::Colour yellow     { 0xffd9e360u };
inline const juce::Colour darkYellow { 0x20d9e360u };
inline const juce::Colour green      { 0xff7fee48u };
inline const juce::Colour darkGreen  { 0x207fee48u };
inline const juce::Colour blue       { 0xff52b4ebu };
inline const juce::Colour darkBlue   { 0x2052b4ebu };
} // namespace morwendal::Colours
