/*
 * Exercises the listener calls by registering callbacks that append to a log, changing or
 * announcing parameters of an in-memory TestUnit, and comparing the log with what should have
 * arrived. Each notifying call is followed at once by its checks, so the tests depend on delivery
 * finishing before that call returns. Parameter listeners and event listeners feed the same kind
 * of record, which lets one set of checks serve both. The last test turns to listeners that are
 * disposed from inside a callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestUnit.h"
#include "platform/ParameterListeners.h"

namespace {

using zam::platform::test::TestUnit;

// One delivered callback. The parameter is copied out of the pointer the callback receives, so a
// record stays readable after the delivery is over.
struct Heard {
    void* object;
    AudioUnitEventType type;
    AudioUnitParameter parameter;
    AudioUnitParameterValue value;
};

struct Log {
    std::vector<Heard> heard;
};

// A parameter callback carries no event type, so the record is stamped as a value change. Its
// entries can then be compared with those of onEvent.
void onParameter(void* userData, void* object, const AudioUnitParameter* p, AudioUnitParameterValue v) {
    static_cast<Log*>(userData)->heard.push_back({object, kAudioUnitEvent_ParameterValueChange, *p, v});
}

// Reads the parameter member of the event's argument, which is the one in use for the gesture and
// value-change events registered here.
void onEvent(void* userData, void* object, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue v) {
    static_cast<Log*>(userData)->heard.push_back({object, e->mEventType, e->mArgument.mParameter, v});
}

AUParameterListenerRef parameterListener(Log& log) {
    AUParameterListenerRef l = nullptr;
    // The log's address goes in as user data, so the log must outlive the listener. The zero
    // interval asks for no spacing between notifications.
    EXPECT_EQ(AUListenerCreate(onParameter, &log, nullptr, nullptr, 0.0f, &l), noErr);
    return l;
}

AUEventListenerRef eventListener(Log& log) {
    AUEventListenerRef l = nullptr;
    EXPECT_EQ(AUEventListenerCreate(onEvent, &log, nullptr, nullptr, 0.0f, 0.0f, &l), noErr);
    return l;
}

// The handle points into the unit itself, so an address is good only while that TestUnit exists
// and stays where it is.
AudioUnitParameter address(TestUnit& unit, AudioUnitParameterID id) {
    return {unit.handle(), id, kAudioUnitScope_Global, 0};
}

AudioUnitEvent event(AudioUnitEventType type, const AudioUnitParameter& p) {
    AudioUnitEvent e{};
    e.mEventType = type;
    e.mArgument.mParameter = p;
    return e;
}

// Only the addresses of these two matter. They are distinct object pointers to register under, and
// their values are not read.
int objA, objB;

TEST(ParameterListeners, ParameterSetReachesEveryoneButTheSender) {
    TestUnit unit;
    Log a, b;
    AUParameterListenerRef la = parameterListener(a), lb = parameterListener(b);
    const AudioUnitParameter p0 = address(unit, 0), p1 = address(unit, 1);
    AUListenerAddParameter(la, &objA, &p0);
    AUListenerAddParameter(la, &objB, &p0);
    AUListenerAddParameter(la, &objB, &p0);  // a repeat adds nothing
    AUListenerAddParameter(lb, &objA, &p0);
    AUListenerAddParameter(lb, &objA, &p1);

    // The sender is the pair of listener and object, here la with objA. Just that registration is
    // skipped: objB on la still hears the change, and so does objA on lb.
    EXPECT_EQ(AUParameterSet(la, &objA, &p0, 7.0f, 0), noErr);
    EXPECT_EQ(unit.values[0], 7.0f);
    // One record proves two things at once: the sending pair was left out, and registering objB
    // twice did not deliver twice.
    ASSERT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(a.heard[0].object, &objB);
    EXPECT_EQ(a.heard[0].value, 7.0f);
    // lb is registered for p1 as well, but a change of p0 must not reach that registration.
    ASSERT_EQ(b.heard.size(), 1u);
    EXPECT_EQ(b.heard[0].object, &objA);
    EXPECT_EQ(b.heard[0].parameter.mParameterID, 0u);

    // A refused set changes nothing and announces nothing.
    const AudioUnitParameter wrongScope{unit.handle(), 0, kAudioUnitScope_Input, 0};
    // TestUnit refuses any scope but global, and that status has to come back through
    // AUParameterSet. The total stays at the 1 + 1 records from the first set.
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &wrongScope, 1.0f, 0), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(a.heard.size() + b.heard.size(), 2u);

    AUListenerRemoveParameter(la, &objB, &p0);
    // With a null sender nobody is left out, so objA on la hears this one although it was skipped
    // before. Only objB is gone, and each log grows from one record to two.
    AUParameterSet(nullptr, nullptr, &p0, 3.0f, 0);
    ASSERT_EQ(a.heard.size(), 2u);
    EXPECT_EQ(a.heard[1].object, &objA);
    EXPECT_EQ(b.heard.size(), 2u);

    AUListenerDispose(la);
    AUListenerDispose(lb);
}

TEST(ParameterListeners, AnyParameterAnnouncesEachListenersOwnValue) {
    TestUnit unit, other;
    Log log, otherLog;
    AUParameterListenerRef l = parameterListener(log);
    AUEventListenerRef e = eventListener(otherLog);
    for (AudioUnitParameterID id = 0; id < 4; ++id) {
        const AudioUnitParameter p = address(unit, id);
        AUListenerAddParameter(l, nullptr, &p);
    }
    // This listener watches a second unit, to show that the wildcard below stays within the unit
    // it names.
    const AudioUnitEvent otherChange = event(kAudioUnitEvent_ParameterValueChange, address(other, 0));
    AUEventListenerAddEventType(e, nullptr, &otherChange);

    // Written straight into the unit, so no set call has passed the value along. The listener can
    // only hear 9.5 if the announcement reads the parameter back from the unit.
    unit.values[2] = 9.5f;
    const AudioUnitParameter any{unit.handle(), kAUParameterListener_AnyParameter, 0, 0};
    EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, &any), noErr);
    // One wildcard notification becomes four callbacks, in the order of registration, carrying 1,
    // 2, 9.5 and 4.
    ASSERT_EQ(log.heard.size(), 4u);
    for (AudioUnitParameterID id = 0; id < 4; ++id) {
        EXPECT_EQ(log.heard[id].parameter.mParameterID, id);
        EXPECT_EQ(log.heard[id].value, unit.values[id]);
    }
    EXPECT_TRUE(otherLog.heard.empty());

    // One parameter reaches only its own listeners, and event listeners of value changes.
    other.values[0] = 4.25f;
    const AudioUnitParameter p = address(other, 0);
    AUParameterListenerNotify(nullptr, nullptr, &p);
    ASSERT_EQ(otherLog.heard.size(), 1u);
    EXPECT_EQ(otherLog.heard[0].type, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(otherLog.heard[0].value, 4.25f);
    EXPECT_EQ(log.heard.size(), 4u);

    AUListenerDispose(l);
    AUListenerDispose(e);
}

TEST(ParameterListeners, EventsGoToTheirTypeAndAddress) {
    TestUnit unit;
    Log log;
    AUEventListenerRef l = eventListener(log);
    const AudioUnitParameter p2 = address(unit, 2), p3 = address(unit, 3);
    const AudioUnitEvent begin2 = event(kAudioUnitEvent_BeginParameterChangeGesture, p2);
    const AudioUnitEvent end2 = event(kAudioUnitEvent_EndParameterChangeGesture, p2);
    const AudioUnitEvent change2 = event(kAudioUnitEvent_ParameterValueChange, p2);
    for (const AudioUnitEvent* e : {&begin2, &end2, &change2})
        ASSERT_EQ(AUEventListenerAddEventType(l, nullptr, e), noErr);

    // The editor's gesture: begin, value, end.
    AUEventListenerNotify(nullptr, nullptr, &begin2);
    // The set announces the value change by itself, which gives the second record, between the two
    // gesture events.
    AUParameterSet(nullptr, nullptr, &p2, 6.0f, 0);
    AUEventListenerNotify(nullptr, nullptr, &end2);
    // An event announced by hand carries no value of its own, so the fourth record must hold the 6
    // that the unit still has.
    AUEventListenerNotify(nullptr, nullptr, &change2);
    // The type is registered but for parameter 2, not 3, so this fifth announcement leaves no
    // record.
    const AudioUnitEvent begin3 = event(kAudioUnitEvent_BeginParameterChangeGesture, p3);
    AUEventListenerNotify(nullptr, nullptr, &begin3);

    const AudioUnitEventType expected[] = {
        kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
        kAudioUnitEvent_EndParameterChangeGesture, kAudioUnitEvent_ParameterValueChange};
    ASSERT_EQ(log.heard.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(log.heard[i].type, expected[i]) << i;
        EXPECT_EQ(log.heard[i].parameter.mParameterID, 2u) << i;
    }
    EXPECT_EQ(log.heard[1].value, 6.0f);
    EXPECT_EQ(log.heard[3].value, 6.0f);

    // Parameter listeners take value changes only.
    Log plain;
    AUParameterListenerRef pl = parameterListener(plain);
    EXPECT_EQ(AUEventListenerAddEventType(pl, nullptr, &begin2), paramErr);
    AUListenerDispose(pl);
    AUListenerDispose(l);
    // Disposing of the same listener a second time is reported as an error.
    EXPECT_EQ(AUListenerDispose(l), paramErr);
}

// Holds both references because a callback is not told which listener it belongs to. They are
// filled in before the first notification.
struct Disposer {
    AUParameterListenerRef victim = nullptr;
    AUParameterListenerRef self = nullptr;
    int calls = 0;
};

// Disposes of the other listener first and then of its own, while the delivery that called it is
// still running.
void disposing(void* userData, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
    auto* d = static_cast<Disposer*>(userData);
    ++d->calls;
    AUListenerDispose(d->victim);
    AUListenerDispose(d->self);
}

TEST(ParameterListeners, DisposedDuringDeliveryIsNotCalled) {
    TestUnit unit;
    const AudioUnitParameter p = address(unit, 1);
    Disposer first;
    Log second;
    AUListenerCreate(disposing, &first, nullptr, nullptr, 0.0f, &first.self);
    first.victim = parameterListener(second);
    // The order of these two registrations matters: the disposing listener has to be called first,
    // or the victim would hear the change before it is removed.
    AUListenerAddParameter(first.self, nullptr, &p);
    AUListenerAddParameter(first.victim, nullptr, &p);

    AUParameterSet(nullptr, nullptr, &p, 5.0f, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(second.heard.empty());

    // Neither listener is left, so a further notification must not raise the count. The callback
    // has already done the disposal, so the test ends without any.
    AUParameterListenerNotify(nullptr, nullptr, &p);
    EXPECT_EQ(first.calls, 1);
}

}  // namespace
