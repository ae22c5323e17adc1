/*
 * Checks that a value label shows its parameter's text from construction on, follows later
 * changes, and stays read-only in a fixed style. The tests build a label on the fixture's
 * parameter state, change parameters directly, and compare the label with the text the parameter
 * itself gives. A change made on the message thread must show at once, while one made on another
 * thread shows only after the message loop has run, so that test waits for it.
 */
#include "widgets/Morwendal_Label.h"

#include "engine/ParameterIds.h"
#include "widgets/Colours.h"
#include "widgets/Fonts.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <thread>

namespace
{
using namespace morwendal;
using tessarine::test::deliverPostedMessages;
using tessarine::test::mouseEventAt;
using tessarine::test::waitUntil;

class ValueLabel : public tessarine::test::ProcessorFixture
{
protected:
    // Asks the parameter for its text instead of spelling it out, so the tests hold whatever
    // format the parameter uses. The 100 is the maximum length passed to getText.
    juce::String currentText (const juce::String& id) { return parameter (id).getText (parameter (id).getValue(), 100); }
};

struct CountingLabelListener : juce::Label::Listener
{
    void labelTextChanged (juce::Label*) override { ++changes; }
    void editorShown (juce::Label*, juce::TextEditor&) override { ++editorsShown; }
    int changes = 0;
    int editorsShown = 0;
};

class ValueLabelInitialText : public ValueLabel, public ::testing::WithParamInterface<const char*> {};

TEST_P (ValueLabelInitialText, ShowsTheCurrentValueTextAtOnce)
{
    Morwendal_Label label (state(), GetParam());
    // Two empty texts would also compare equal below, so this makes sure that something is shown.
    EXPECT_TRUE (label.getText().isNotEmpty());
    EXPECT_EQ (label.getText(), currentText (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Parameters, ValueLabelInitialText,
                          ::testing::Values ("PreDelay", "Pitch", "Frequency", "Return"),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param); });

using ValueLabelThreaded = ValueLabel; // selected by name for the thread-sanitizer run

TEST_F (ValueLabelThreaded, FollowsChangesAtOnceOnTheMessageThreadAndLaterFromOthers)
{
    Morwendal_Label label (state(), kParameter_PreDelay);
    auto& preDelay = parameter (kParameter_PreDelay);

    preDelay.setValueNotifyingHost (0.25f);
    EXPECT_EQ (label.getText(), currentText (kParameter_PreDelay));

    const auto before = label.getText();
    std::thread ([&preDelay] { preDelay.setValueNotifyingHost (0.8f); }).join();
    // The message loop has not run since the join, so the label must still show the text for 0.25.
    EXPECT_EQ (label.getText(), before);

    EXPECT_TRUE (waitUntil ([&] { return label.getText() == currentText (kParameter_PreDelay); },
                            "the label to show the value set on another thread"));
    EXPECT_NE (label.getText(), before);
}

TEST_F (ValueLabel, NeverOpensAnEditorAndNotifiesNoLabelListener)
{
    Morwendal_Label label (state(), kParameter_Size);
    label.setBounds (0, 0, 80, 20);
    label.setVisible (true);
    CountingLabelListener listener;
    label.addListener (&listener);

    const juce::Point<float> inside (40.0f, 10.0f);
    // Through the component, as the framework delivers mouse events.
    juce::Component& component = label;
    component.mouseDown (mouseEventAt (label, inside));
    // The empty modifiers stand for a release, when no button is held any more.
    component.mouseUp (mouseEventAt (label, inside, {}));
    component.mouseDown (mouseEventAt (label, inside, juce::ModifierKeys::leftButtonModifier, 2));
    component.mouseDoubleClick (mouseEventAt (label, inside, juce::ModifierKeys::leftButtonModifier, 2));
    component.mouseUp (mouseEventAt (label, inside, {}, 2));

    parameter (kParameter_Size).setValueNotifyingHost (0.9f);
    // Anything posted by the clicks or the change must arrive before the counts are read, or a
    // zero could merely mean "not yet".
    ASSERT_TRUE (deliverPostedMessages());

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (listener.editorsShown, 0);
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (label.getText(), currentText (kParameter_Size));
    // The listener is declared after the label and so is destroyed first; the label must not keep
    // a pointer to it.
    label.removeListener (&listener);
}

TEST_F (ValueLabel, DrawsCentredInTheLabelFontAndWhite)
{
    Morwendal_Label label (state(), kParameter_Size);
    EXPECT_EQ (label.getFont(), Fonts::label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), Colours::white);
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_FALSE (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick());
}

TEST_F (ValueLabel, UnknownParameterKeepsTheEmptyText)
{
    Morwendal_Label label (state(), "NoSuchParameter");
    // A change to an existing parameter must not reach a label that found none of its own.
    parameter (kParameter_Size).setValueNotifyingHost (0.4f);
    ASSERT_TRUE (deliverPostedMessages());
    EXPECT_TRUE (label.getText().isEmpty());
}
} // namespace
