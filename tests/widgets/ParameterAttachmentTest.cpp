/*
 * Checks how an attachment carries values between one parameter and one listener. Values go in as
 * normalised positions and come back to a RecordingListener as real values, while a
 * ParameterRecorder counts what the host would see. Setting a listener delivers one initial call,
 * so a count of one means that no change was reported since. Changes on the message thread arrive
 * before the call returns; those from other threads wait for the attachment's timer, so the
 * threaded tests run the message loop, for a full tick where they must show that nothing more
 * comes.
 */
#include "widgets/Morwendal_ParameterAttachment.h"

#include "engine/ParameterIds.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using namespace morwendal;
using tessarine::test::deliverPostedMessages;
using tessarine::test::ParameterRecorder;
using tessarine::test::RecordingListener;
using tessarine::test::waitUntil;

// Counts the ticks of a timer started at the attachments' rate. Its first tick comes no earlier
// than that of any attachment made before it: their countdowns are shorter or the same.
struct TickCounter : juce::Timer
{
    // Uses the attachment's own constant, because the order of first ticks described above holds
    // only when the rates are equal.
    TickCounter() { startTimerHz (Morwendal_ParameterAttachment::kUpdatesPerSecond); }
    // Stops the timer while this object is still whole; the base destructor runs only after the
    // derived part is gone.
    ~TickCounter() override { stopTimer(); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

// Runs the message loop until every attachment has had a tick since the call, and so passed on
// (or dropped) whatever another thread had changed before it.
::testing::AssertionResult attachmentsHaveTicked()
{
    const TickCounter counter;
    return waitUntil ([&counter] { return counter.ticks > 0; }, "a tick of the attachments' timer");
}

class ParameterAttachment : public tessarine::test::ProcessorFixture {};

// Changes made on other threads; the thread-sanitizer run selects these by name.
class ParameterAttachmentThreaded : public tessarine::test::ProcessorFixture {};

struct InitialValueCase
{
    const char* id;
    float defaultValue;
};

class AttachmentInitialValue : public tessarine::test::ProcessorFixture,
                               public ::testing::WithParamInterface<InitialValueCase> {};

TEST_P (AttachmentInitialValue, ListenerGetsTheCurrentRealValueAtOnce)
{
    const juce::String id (GetParam().id);
    Morwendal_ParameterAttachment attachment (state(), id);
    RecordingListener listener;

    ASSERT_TRUE (deliverPostedMessages());
    // Creating the attachment must not leave a message behind that later reaches the listener as a
    // second initial call.
    EXPECT_TRUE (listener.calls.empty());

    attachment.setListener (&listener);

    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].parameter, &parameter (id));
    // The value has been normalised and converted back, so a small rounding error is allowed.
    EXPECT_NEAR (listener.calls[0].value, GetParam().defaultValue, 1.0e-4f);
    EXPECT_TRUE (listener.calls[0].onMessageThread);
}

INSTANTIATE_TEST_SUITE_P (Parameters, AttachmentInitialValue,
                          ::testing::Values (InitialValueCase { "PreDelay", 100.0f },
                                             InitialValueCase { "Pitch", 12.0f },
                                             InitialValueCase { "Frequency", 0.5f },
                                             InitialValueCase { "Return", 50.0f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.id); });

TEST_F (ParameterAttachment, PositionOfTheCurrentValueChangesNothingAndNotifiesNoOne)
{
    // Quadratic, integer and linear curves: the current position maps back onto itself.
    for (const auto* id : { "Frequency", "Pitch", "Size", "Return" })
    {
        Morwendal_ParameterAttachment attachment (state(), id);
        RecordingListener listener;
        attachment.setListener (&listener);
        // Created after the listener is set, so it counts only what the four calls below cause.
        ParameterRecorder host (parameter (id));
        const auto before = parameter (id).getValue();

        attachment.beginGesture();
        attachment.setNormalisedValue (before);
        // The fixture starts from the defaults, so the reset also asks for the value the parameter
        // already has.
        attachment.resetToDefault();
        attachment.endGesture();

        EXPECT_EQ (parameter (id).getValue(), before) << id;
        EXPECT_EQ (host.valueChanges, 0) << id;
        EXPECT_EQ (listener.calls.size(), 1u) << id; // only the initial update
    }
}

struct SetValueCase
{
    const char* name;
    const char* id;
    // May lie outside 0 to 1. It must lead to a value other than the parameter's default, since an
    // unchanged value brings no second listener call and the test expects one.
    float position;
    float expectedRealValue;
};

class AttachmentSetValue : public tessarine::test::ProcessorFixture,
                           public ::testing::WithParamInterface<SetValueCase> {};

TEST_P (AttachmentSetValue, ClampsSnapsAndReportsTheValueTheParameterTook)
{
    const auto& c = GetParam();
    Morwendal_ParameterAttachment attachment (state(), c.id);
    RecordingListener listener;
    attachment.setListener (&listener);
    ParameterRecorder host (parameter (c.id));

    attachment.beginGesture();
    attachment.setNormalisedValue (c.position);

    // A change made on the message thread reaches the listener before the call returns.
    ASSERT_EQ (listener.calls.size(), 2u);
    EXPECT_FLOAT_EQ (listener.calls[1].value, c.expectedRealValue);
    EXPECT_FLOAT_EQ (realValue (c.id), c.expectedRealValue);
    EXPECT_EQ (host.valueChanges, 1);
    EXPECT_EQ (host.gestureBegins, 1);
    // Setting a value must not close the gesture; only endGesture does, so a drag of many values
    // stays one gesture for the host.
    EXPECT_EQ (host.gestureEnds, 0);

    attachment.endGesture();
    EXPECT_EQ (host.gestureEnds, 1);
}

// Pitch shows the snapping: its range is -12 to 12 in whole numbers, so 0.52 gives -12 + 0.52 * 24
// = 0.48, which snaps to 0, and 0.9 gives 9.6, which snaps to 10. A position of -3 is clamped to 0
// first and gives -12.
INSTANTIATE_TEST_SUITE_P (Cases, AttachmentSetValue,
                          ::testing::Values (SetValueCase { "AboveOneClampsToEnd", "Size", 1.7f, 100.0f },
                                             SetValueCase { "BelowZeroClampsToStart", "PreDelay", -0.5f, -1000.0f },
                                             SetValueCase { "LinearInside", "Size", 0.25f, 25.0f },
                                             SetValueCase { "QuadraticCurveFollowed", "Frequency", 1.0f, 5.0f },
                                             SetValueCase { "IntegerSnapsDown", "Pitch", 0.52f, 0.0f },
                                             SetValueCase { "IntegerSnapsUp", "Pitch", 0.9f, 10.0f },
                                             SetValueCase { "IntegerBelowRange", "Pitch", -3.0f, -12.0f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (ParameterAttachment, ResetToDefaultRestoresTheDefaultInsideTheGesture)
{
    Morwendal_ParameterAttachment attachment (state(), kParameter_Decay);
    RecordingListener listener;
    attachment.setListener (&listener);

    attachment.beginGesture();
    // Moves the value away from the default, as the reset would otherwise change nothing and the
    // host would see no value change.
    attachment.setNormalisedValue (0.1f);
    // Starts recording only now, so the single value change counted below is the reset and not the
    // step to 0.1.
    ParameterRecorder host (parameter (kParameter_Decay));
    attachment.resetToDefault();
    attachment.endGesture();

    EXPECT_FLOAT_EQ (realValue (kParameter_Decay), 80.0f);
    EXPECT_FLOAT_EQ (listener.calls.back().value, 80.0f);
    EXPECT_EQ (host.valueChanges, 1);
    EXPECT_EQ (host.gestureBegins, 0); // the gesture was opened before, not by the reset
    EXPECT_EQ (host.gestureEnds, 1);
}

TEST_F (ParameterAttachmentThreaded, ChangeFromAnotherThreadArrivesOnTheMessageThreadAsTheLastValue)
{
    Morwendal_ParameterAttachment attachment (state(), kParameter_Size);
    RecordingListener listener;
    attachment.setListener (&listener);
    auto& size = parameter (kParameter_Size);

    std::thread automation ([&size]
    {
        for (auto v : { 0.1f, 0.2f, 0.9f })
            size.setValueNotifyingHost (v);
    });
    // Joining before the message loop runs puts all three changes ahead of the next tick, so they
    // must merge into one update.
    automation.join();

    EXPECT_EQ (listener.calls.size(), 1u); // nothing is delivered on the changing thread

    ASSERT_TRUE (waitUntil ([&] { return listener.calls.size() > 1; }, "the change to arrive"));
    // Waits one more tick, so that a second update, had one been left over, would have been
    // recorded before the count is checked.
    ASSERT_TRUE (attachmentsHaveTicked());

    ASSERT_EQ (listener.calls.size(), 2u); // the burst arrives as one update
    EXPECT_TRUE (listener.calls[1].onMessageThread);
    // Size runs linearly to 100, so the last position of the burst, 0.9, reads 90; 10 or 20 would
    // mean that an earlier value was delivered.
    EXPECT_FLOAT_EQ (listener.calls[1].value, 90.0f);
}

TEST_F (ParameterAttachmentThreaded, NullListenerStopsDeliveryIncludingAnUpdateAlreadyPosted)
{
    Morwendal_ParameterAttachment attachment (state(), kParameter_Size);
    RecordingListener listener;
    attachment.setListener (&listener);
    auto& size = parameter (kParameter_Size);

    std::thread ([&size] { size.setValueNotifyingHost (0.6f); }).join();
    // The listener is removed while the change to 0.6 is still waiting, because no tick can run
    // before the message loop does.
    attachment.setListener (nullptr);
    ASSERT_TRUE (attachmentsHaveTicked());

    attachment.beginGesture();
    attachment.setNormalisedValue (0.2f);
    attachment.endGesture();

    // Only the initial call remains: neither the waiting 0.6 nor the 0.2 set on the message thread
    // was delivered.
    EXPECT_EQ (listener.calls.size(), 1u);
    EXPECT_FLOAT_EQ (realValue (kParameter_Size), 20.0f); // the attachment still sets values
}

TEST_F (ParameterAttachmentThreaded, DestroyedWithAnUpdatePendingCallsNoOneAfterwards)
{
    // Declared before the attachment so that it outlives it, whatever the attachment does while it
    // is destroyed.
    RecordingListener listener;
    auto attachment = std::make_unique<Morwendal_ParameterAttachment> (state(), kParameter_Depth);
    attachment->setListener (&listener);
    auto& depth = parameter (kParameter_Depth);

    std::thread ([&depth] { depth.setValueNotifyingHost (0.75f); }).join();
    // Destroys the attachment between the change and the next tick. The wait that follows gives a
    // leftover callback the time to show itself as a second call.
    attachment.reset();
    ASSERT_TRUE (attachmentsHaveTicked());

    EXPECT_EQ (listener.calls.size(), 1u);
}

// A host automating from its audio thread changes parameters at every block. Were each change
// to post a message, the message thread would hardly ever find its queue empty, and the
// framework's VST3 wrapper waits for exactly that, without a deadline, when a host opens the
// editor.
TEST_F (ParameterAttachmentThreaded, ChangesWithoutPauseOnAnotherThreadArriveAtMostOncePerTick)
{
    Morwendal_ParameterAttachment attachment (state(), kParameter_Frequency);
    RecordingListener listener;
    attachment.setListener (&listener);
    auto& frequency = parameter (kParameter_Frequency);

    std::atomic<bool> stop { false };
    std::atomic<int> changes { 0 };
    std::thread automation ([&]
    {
        // The position sweeps from 0 to 1 in steps of 1/999 and starts again, so each call brings
        // a value different from the one before.
        for (int i = 0; ! stop; ++i, ++changes)
            frequency.setValueNotifyingHost (static_cast<float> (i % 1000) / 999.0f);
    });
    const auto running = waitUntil ([&] { return changes > 1000; }, "the automation to run");

    // The counter and the starting call count are taken with no message loop run in between, so
    // ticks and calls are counted over the same span.
    const TickCounter counter;
    const auto callsBefore = listener.calls.size();
    // If the automation never got going, the short circuit skips a second wait.
    const auto ticked = running && waitUntil ([&] { return counter.ticks >= 5; }, "five ticks of the attachments' timer");
    const auto calls = listener.calls.size() - callsBefore;
    // The thread must be stopped and joined before the ASSERT lines: a failing one returns from
    // the test, and destroying a thread that is still joinable ends the whole program. The thread
    // also uses local variables by reference.
    stop = true;
    automation.join();

    ASSERT_TRUE (running);
    ASSERT_TRUE (ticked);
    EXPECT_GE (calls, 1u) << "the changes reach the listener";
    // One update for each of the attachment's own ticks, which come at most once more often.
    EXPECT_LE (calls, static_cast<size_t> (counter.ticks) + 1) << changes << " changes were made";
}

TEST_F (ParameterAttachment, UnknownParameterMakesEveryOperationANoOp)
{
    Morwendal_ParameterAttachment attachment (state(), "NoSuchParameter");
    RecordingListener listener;

    // Held by pointer because a recorder registers its own address as a listener and has atomic
    // members, so it cannot be moved when the vector grows.
    std::vector<std::unique_ptr<ParameterRecorder>> host;
    // Watches each of the processor's parameters, to show that the unknown id does not fall back
    // to some other one. The cast relies on their all being ranged parameters.
    for (auto* p : processor.getParameters())
        host.push_back (std::make_unique<ParameterRecorder> (*dynamic_cast<juce::RangedAudioParameter*> (p)));

    attachment.setListener (&listener);
    attachment.beginGesture();
    attachment.setNormalisedValue (0.9f);
    attachment.resetToDefault();
    attachment.endGesture();
    ASSERT_TRUE (deliverPostedMessages());

    EXPECT_EQ (attachment.getNumSteps(), 0);
    EXPECT_TRUE (listener.calls.empty());

    for (auto& recorder : host)
    {
        EXPECT_EQ (recorder->valueChanges, 0);
        EXPECT_EQ (recorder->gestureBegins, 0);
        EXPECT_EQ (recorder->gestureEnds, 0);
    }
}

TEST_F (ParameterAttachment, ReportsTheParameterStepCount)
{
    // The whole numbers from -12 to 12, both ends included, make 25 steps.
    EXPECT_EQ (Morwendal_ParameterAttachment (state(), kParameter_Pitch).getNumSteps(), 25);
    EXPECT_EQ (Morwendal_ParameterAttachment (state(), kParameter_Size).getNumSteps(), parameter (kParameter_Size).getNumSteps());
}

TEST_F (ParameterAttachment, EveryAttachmentOfAParameterFollowsAChangeMadeThroughOne)
{
    Morwendal_ParameterAttachment knobSide (state(), kParameter_Send);
    Morwendal_ParameterAttachment labelSide (state(), kParameter_Send);
    RecordingListener knob, label;
    knobSide.setListener (&knob);
    labelSide.setListener (&label);

    knobSide.beginGesture();
    knobSide.setNormalisedValue (0.5f);
    knobSide.endGesture();

    // One initial call and one change. The message loop has not run in between, so the second
    // attachment was told synchronously too.
    ASSERT_EQ (label.calls.size(), 2u);
    EXPECT_FLOAT_EQ (label.calls[1].value, realValue (kParameter_Send));
    EXPECT_FLOAT_EQ (knob.calls.back().value, label.calls.back().value);
}
} // namespace
