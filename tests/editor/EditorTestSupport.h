#pragma once

#include "editor/Morwendal_Editor.h"
#include "engine/MorwendalTemplateAudioProcessor.h"
#include "tests/support/MessageLoop.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace tessarine::test
{
// The per-user settings file as the plug-in writes it under the (temporary) home folder.
inline juce::File settingsFile()
{
    return juce::File ("~/Morwendal/Tessarine v2/Tessarine v2.settings");
}

// Writes a settings file holding "EditorScale" as the given text.
inline void storeScaleText (const juce::String& text)
{
    auto file = settingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", "EditorScale");
    value->setAttribute ("val", text);
    ASSERT_TRUE (root.writeTo (file));
}

// The "EditorScale" text of the settings file; empty when there is none.
inline juce::String storedScaleText()
{
    const auto root = juce::parseXML (settingsFile());
    if (root == nullptr)
        return {};
    for (auto* value : root->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "EditorScale")
            return value->getStringAttribute ("val");
    return {};
}

// A fresh processor whose editor a test opens as the host would; the settings file is removed
// first, so each test starts as a first run.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFile().deleteFile();
        processor = std::make_unique<MorwendalTemplateAudioProcessor>();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        settingsFile().deleteFile();
    }

    juce::AudioProcessorEditor& openEditor()
    {
        editor.reset (processor->createEditorIfNeeded());
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    morwendal::Morwendal_Editor& innerWindow()
    {
        auto* inner = dynamic_cast<morwendal::Morwendal_Editor*> (editor->getChildComponent (0));
        EXPECT_NE (inner, nullptr);
        return *inner;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor->getValueTreeState().getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Sets a parameter to a real value as the host would, on this (the message) thread.
    void setRealValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    std::unique_ptr<MorwendalTemplateAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// What a component and its children show, rendered off screen.
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace tessarine::test
