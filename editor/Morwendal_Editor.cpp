/*
 * Builds the window's controls, binds them to the parameters and places them in unscaled pixels.
 * The constructor does nearly all the work: widgets are created in parameter order by
 * makeBoundWidgets, then configured and added in the order of knobGroups, which also decides what
 * is drawn on top. Afterwards only the two scale buttons run code here: buttonClicked passes a
 * signed step to changeScaleBy, which resizes the outer editor through the shared
 * Morwendal_EditorInfo and stores the result.
 */
#include "editor/Morwendal_Editor.h"

#include "engine/MorwendalTemplateAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"
#include "widgets/ColourIds.h"
#include "widgets/Colours.h"
#include "widgets/Fonts.h"

#include <utility>

namespace morwendal
{
namespace
{
// One row of the layout table. The index selects the knob and both labels in the parameter-ordered
// arrays, so it is independent of the row's place in the table; the three flags are copied to the
// knob unchanged.
struct KnobGroup
{
    int index;
    int x;
    int y;
    juce::Colour colour;
    const char* name;
    bool showCentreTick;
    bool outlineOnly;
    bool stepped;
};

// One bound widget per parameter, in host order, built in place.
template <typename Widget, size_t... Index>
std::array<Widget, sizeof...(Index)> makeBoundWidgets (juce::AudioProcessorValueTreeState& state,
                                                      std::index_sequence<Index...>)
{
    // Element i is bound to kParameterIds[i], so the index constants used in knobGroups must
    // follow the order of that array. Each Widget is a temporary that directly initialises its
    // array element, so no copy or move is made and the widgets may be non-copyable.
    return { { Widget (state, *kParameterIds[Index])... } };
}

template <typename Widget>
std::array<Widget, parameterCount> makeBoundWidgets (juce::AudioProcessorValueTreeState& state)
{
    return makeBoundWidgets<Widget> (state, std::make_index_sequence<parameterCount> {});
}

// The knob groups in the order they are added; on screen Decay stands before Pitch. Built on first
// use, as the palette's colours are constants of another file.
const std::array<KnobGroup, parameterCount>& knobGroups()
{
    // Columns are 82 pixels apart and 66 wide, so the last ends at 358 + 66 = 424 and leaves the
    // same 30 pixel margin as on the left. Rows are 98 apart, and a group with its labels takes
    // 95.
    static const std::array<KnobGroup, parameterCount> groups { {
        { preDelayIndex,   30,  238, Colours::blue,   "Pre Delay",  true,  false, false },
        { sizeIndex,       112, 238, Colours::blue,   "Size",       false, true,  false },
        { decayIndex,      194, 238, Colours::blue,   "Decay",      false, false, false },
        { pitchIndex,      276, 238, Colours::blue,   "Pitch",      true,  false, true },
        { brightnessIndex, 358, 238, Colours::blue,   "Brightness", false, false, false },
        { frequencyIndex,  30,  336, Colours::yellow, "Frequency",  false, false, false },
        { depthIndex,      112, 336, Colours::yellow, "Depth",      false, false, false },
        { inputIndex,      194, 336, Colours::red,    "Input",      false, false, false },
        { sendIndex,       276, 336, Colours::red,    "Send",       false, false, false },
        { returnIndex,     358, 336, Colours::red,    "Return",     false, false, false },
    } };
    return groups;
}

void setShapeButtonColours (Morwendal_ShapeButton& button)
{
    button.setColour (ColourIds::buttonColourId, Colours::grey);
    button.setColour (ColourIds::buttonDownColourId, Colours::white);
}

// Configures one knob with its name and value labels and adds them to the window in that order.
void addGroup (juce::Component& window, const KnobGroup& group,
               Morwendal_Knob& knob, juce::Label& nameLabel, Morwendal_Label& valueLabel)
{
    knob.setBounds (group.x, group.y, 66, 66);
    knob.showCentreTick = group.showCentreTick;
    knob.outlineOnly = group.outlineOnly;
    knob.stepped = group.stepped;
    knob.setColour (ColourIds::knobBodyColourId, group.colour);
    knob.setColour (ColourIds::knobPointerColourId, Colours::background);
    window.addAndMakeVisible (knob);

    nameLabel.setText (group.name, juce::dontSendNotification);
    nameLabel.setFont (Fonts::bigger);
    // The name starts 5 pixels above the knob's lower edge (61 against 66) and the value label
    // overlaps the name by 6 (75 against 81). The order of adding therefore matters: later
    // components lie in front.
    nameLabel.setBounds (knob.getX(), knob.getY() + 61, 66, 20);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, group.colour);
    window.addAndMakeVisible (nameLabel);

    valueLabel.setBounds (knob.getX(), knob.getY() + 75, 66, 20);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, group.colour);
    window.addAndMakeVisible (valueLabel);
}
} // namespace

// Members are initialised in the order of their declaration: the state reference comes first
// because the canvas, knobs, value labels and waveform bind to it. The preset controller receives
// this window while the knobs, labels and waveform do not exist yet. The info record is held by
// reference and must outlive this object.
Morwendal_Editor::Morwendal_Editor (MorwendalTemplateAudioProcessor& processor, Morwendal_EditorInfo& info)
    : state (processor.getValueTreeState()),
      preferenceManager (processor.getPreferenceManager()),
      editorInfo (info),
      canvas (state, kParameter_Size, kParameter_Decay, kParameter_Pitch),
      title ({}, {}),
      presetController (*this, processor.getPresetManager(), info.width),
      knobs (makeBoundWidgets<Morwendal_Knob> (state)),
      valueLabels (makeBoundWidgets<Morwendal_Label> (state)),
      waveform (state, kParameter_Size)
{
    const auto width = editorInfo.width;
    const auto height = editorInfo.height;

    scaleDown.setBounds (0, 0, 20, 20);
    scaleDown.setShape (0);
    setShapeButtonColours (scaleDown);
    scaleDown.addListener (this);
    addAndMakeVisible (scaleDown);

    scaleUp.setBounds (static_cast<int> (static_cast<float> (width) - 20.0f),
                       static_cast<int> (static_cast<float> (height) - 20.0f), 20, 20);
    scaleUp.setShape (1);
    setShapeButtonColours (scaleUp);
    scaleUp.addListener (this);
    addAndMakeVisible (scaleUp);

    title.setBounds (15, 15, 150, 20);
    title.setText ("Tessarine " + kProductVersion, juce::dontSendNotification);
    title.setFont (Fonts::title);
    title.setJustificationType (juce::Justification::left);
    title.setColour (juce::Label::textColourId, Colours::grey);
    addAndMakeVisible (title);

    canvas.setBounds (0, 54, static_cast<int> (static_cast<float> (width)), 164);
    canvas.setColour (ColourIds::pictureColourId, Colours::blue);
    addAndMakeVisible (canvas);

    // Pre Delay must stay ahead of Size in the table. The cube is added right after Pre Delay's
    // group, hence behind the Size knob added next; with Size first, the cube would cover that
    // knob.
    for (const auto& group : knobGroups())
    {
        const auto index = static_cast<size_t> (group.index);
        addGroup (*this, group, knobs[index], nameLabels[index], valueLabels[index]);

        // Under the Size knob, which draws only its ring: the cube shows inside it and the
        // knob above it still receives the mouse.
        if (group.index == preDelayIndex)
        {
            waveform.setBounds (112, 238, 66, 66);
            waveform.setColour (ColourIds::pictureColourId, Colours::blue);
            addAndMakeVisible (waveform);
        }
    }
}

Morwendal_Editor::~Morwendal_Editor()
{
    scaleUp.removeListener (this);
    scaleDown.removeListener (this);
}

// Buttons are told apart by address, and a click from any other button is ignored.
void Morwendal_Editor::buttonClicked (juce::Button* button)
{
    if (button == &scaleDown)
        changeScaleBy (-editorInfo.scaleStep);
    else if (button == &scaleUp)
        changeScaleBy (editorInfo.scaleStep);
}

void Morwendal_Editor::changeScaleBy (float change)
{
    // Also at a bound: the editor is resized to the same size and the value written again.
    editorInfo.setScale (editorInfo.scale + change);
    // The scale is read back after setScale, so the clamped value is stored and not the requested
    // one: at 2.0 with a step of 0.2 and a maximum of 2.0, the request is 2.2 and 2.0 is written.
    // The outer editor's constructor reads the same key.
    preferenceManager.setPreference ("EditorScale", static_cast<double> (editorInfo.scale));
}
} // namespace morwendal
