/*
 * Drives a real processor and its preset manager, and records what they report. The constructor
 * puts a recorder in place of the warning box and registers the fixture as change listener; tests
 * then act through presets() and setPlain, and read the outcome from the plain values, "alerts"
 * and takeChangeMessages. The free functions build preset text and check warning boxes, either
 * recorded ones or windows open on the desktop.
 */
#include "tests/presets/PresetTestFixture.h"

namespace tessarine::test
{
PresetFixture::PresetFixture()
    // Inside the test program's private HOME, so that parallel test programs never share it.
    : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Preset Folder"))
{
    folder.createDirectory();
    // The presenter writes into this fixture, so a refused preset adds to "alerts" and no window
    // opens.
    presets().setAlertPresenter ([this] (const juce::MessageBoxOptions& options) { alerts.push_back (options); });
    presets().addChangeListener (this);
}

PresetFixture::~PresetFixture()
{
    // The manager holds a plain pointer to the listener and lives until the members are destroyed,
    // after this body, so the link is cut first.
    presets().removeChangeListener (this);
    folder.deleteRecursively();
}

void PresetFixture::setPlain (const juce::String& id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    // The parameter takes a normalised value from 0 to 1, so the plain one is converted through
    // its range first. The id must name an existing parameter.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float PresetFixture::plain (const juce::String& id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

std::map<juce::String, float> PresetFixture::allPlainValues()
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
    {
        // The id belongs to the ranged parameter type, so each parameter of the processor has to
        // be of that type.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        values[id] = plain (id);
    }
    return values;
}

juce::File PresetFixture::writeFile (const juce::String& name, const juce::String& text)
{
    auto file = folder.getChildFile (name);
    // Replaces an existing file. The null line ending writes the text unchanged; the default would
    // turn line ends into CRLF.
    EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
    return file;
}

juce::String PresetFixture::sortedPresetNames()
{
    auto list = presets().getPresetList();
    // Sorted here, so the result shows which files are listed but says nothing about the manager's
    // own order.
    list.sort();
    juce::StringArray names;
    for (const auto& file : list)
        names.add (file.getFileName());
    return names.joinIntoString (",");
}

juce::String presetText (const std::map<juce::String, float>& values,
                         const juce::String& root,
                         const juce::String& productAttribute)
{
    // The product attribute goes in as raw text, so a caller can give a wrong one or another
    // attribute altogether. The entries follow in the order of their ids, because the map is
    // sorted.
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + productAttribute
                        + " version=\"2.1.1\">\n  <Parameters>\n";
    for (const auto& [id, value] : values)
        text << "    <PARAM id=\"" << id << "\" value=\"" << juce::String (value) << "\"/>\n";
    return text + "  </Parameters>\n</" + root + ">\n";
}

::testing::AssertionResult isPresetWarning (const juce::MessageBoxOptions& box, const juce::String& message)
{
    auto result = ::testing::AssertionSuccess();
    // Each mismatch replaces the result, so the last one found is the one reported. Numbers are
    // passed as text so that one helper serves all the checks.
    const auto differs = [&result] (const char* what, const juce::String& shown, const juce::String& expected)
    {
        if (shown != expected)
            result = ::testing::AssertionFailure() << what << " is \"" << shown << "\", not \"" << expected << "\"";
    };

    differs ("the icon", juce::String ((int) box.getIconType()), "2"); // the framework's warning icon
    differs ("the title", box.getTitle(), "Morwendal Tessarine v2");
    differs ("the message", box.getMessage(), message);
    differs ("the number of buttons", juce::String (box.getNumButtons()), "1");
    differs ("the button", box.getButtonText (0), "OK");
    if (box.getAssociatedComponent() != nullptr)
        result = ::testing::AssertionFailure() << "the box belongs to a component";
    return result;
}

juce::String saveFailureMessage (const juce::File& file)
{
    // Shows the full path, unlike the load warning, which gives just the name without extension.
    return "Unable to save preset \"" + file.getFullPathName()
           + "\": the file could not be written. Please choose another folder.";
}

juce::AlertWindow* findOpenAlertWindow()
{
    // Other top-level windows are passed over, and the first alert window found is returned.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return box;
    return nullptr;
}

juce::StringArray buttonTextsOf (const juce::AlertWindow& box)
{
    juce::StringArray texts;
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            texts.add (button->getButtonText());
    return texts;
}

int PresetFixture::takeChangeMessages()
{
    // Delivers a waiting message now instead of through the message loop. Several changes sent
    // before this point can arrive as a single call.
    presets().dispatchPendingMessages();
    // Reading also resets the count, so each call reports what came since the one before.
    return std::exchange (changeMessages, 0);
}
} // namespace tessarine::test
