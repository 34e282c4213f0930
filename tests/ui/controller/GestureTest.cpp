/*
 * Checks the exact sequence of begin, value and end messages that one edit of a panel control
 * produces. Each case builds a panel with a single control, brings unit and control to a starting
 * value, and only then attaches a log and runs the edit. What the log heard must equal the
 * expected list in order, count and values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/controller/Panel.h"

using namespace panel_tests;

namespace {
constexpr CGPoint kAt{300.0, 300.0};
}  // namespace

// What the unit's listeners (a host among them) hear for each kind of edit.
TEST(PanelGestures, EveryEditIsBracketedByBeginAndEndAroundItsValues) {
    // `from` is the unit's value before the edit. In `expected`, begin and end messages carry the
    // value 0, as the log records them.
    struct Case {
        const char* why;
        Control control;
        float from;
        std::function<void(PanelController&)> edit;
        std::vector<Message> expected;
    } cases[] = {
        {"a drag: begin at the press, values while moving, end at the release",
         knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f),
         0.0f,
         [](PanelController& pc) {
             pc.mouseDown(kAt, 1, false);
             // 18 points of the 180 that cover the range is a tenth of 0..10, hence 1. The next
             // different position, 36 points from the press, gives 2: travel counts from the
             // press, not from the last move.
             pc.mouseDragged({kAt.x, kAt.y - 18.0}, false);
             pc.mouseDragged({kAt.x, kAt.y - 18.0}, false);  // no change, nothing sent
             pc.mouseDragged({kAt.x, kAt.y - 36.0}, false);
             pc.mouseUp();
         },
         {{Message::Begin, kDry, 0}, {Message::Set, kDry, 1.0f}, {Message::Set, kDry, 2.0f}, {Message::End, kDry, 0}}},
        {"a double click: the reset inside the open gesture",
         knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f),
         4.0f,
         [](PanelController& pc) {
             // The second argument is the click count; 2 resets the knob from 4 to its default of
             // 10.
             pc.mouseDown(kAt, 2, false);
             pc.mouseUp();
         },
         {{Message::Begin, kDry, 0}, {Message::Set, kDry, 10.0f}, {Message::End, kDry, 0}}},
        {"a stepped knob's click steps between the press and the end",
         stepped(kLowFreq, kAt, 38.0, 4, 1.0f),
         1.0f,
         [](PanelController& pc) {
             // The step from 1 to 2 needs a press and release without any drag between them.
             pc.mouseDown(kAt, 1, false);
             pc.mouseUp();
         },
         {{Message::Begin, kLowFreq, 0}, {Message::Set, kLowFreq, 2.0f}, {Message::End, kLowFreq, 0}}},
        {"a toggle completes within the press",
         toggle(kPower, kAt),
         1.0f,
         [](PanelController& pc) { pc.mouseDown(kAt, 1, false); },
         {{Message::Begin, kPower, 0}, {Message::Set, kPower, 0.0f}, {Message::End, kPower, 0}}},
        {"setParamFromUI with a new value",
         toggle(kPower, kAt),
         1.0f,
         [](PanelController& pc) { pc.setParamFromUI(kPower, 0.2f); },
         {{Message::Begin, kPower, 0}, {Message::Set, kPower, 0.0f}, {Message::End, kPower, 0}}},
        {"setParamFromUI with the current value still brackets, without a value",
         toggle(kPower, kAt),
         1.0f,
         [](PanelController& pc) { pc.setParamFromUI(kPower, 1.0f); },
         {{Message::Begin, kPower, 0}, {Message::End, kPower, 0}}},
        {"setParamFromUI for a parameter no control carries sends nothing",
         toggle(kPower, kAt),
         1.0f,
         [](PanelController& pc) { pc.setParamFromUI(kMode, 1.0f); },
         {}},
        {"the wheel sends values without gestures",
         knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f),
         0.0f,
         [](PanelController& pc) { pc.scroll(kAt, 15.0, false); },
         {{Message::Set, kDry, 1.0f}}},
        {"set sends the value alone",
         knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f),
         0.0f,
         [](PanelController& pc) { pc.set(pc.controls[0], 12.0f); },
         {{Message::Set, kDry, 10.0f}}},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(c.control);
        setUnitValue(panel.unit, c.control.param, c.from);
        // Brings the unit's value into the control, which would otherwise start the edit from its
        // own initial value.
        panel->poll();
        // Created after the starting value is set, so that the setup is not heard. It listens to
        // parameters beyond the edited one, so a message sent for the wrong one of these would
        // show up as well.
        MessageLog log(panel.unit, {kPower, kMode, kDry, kLowFreq});
        c.edit(*panel);
        // Compared straight after the edit, so the messages must have arrived by the time it
        // returns.
        EXPECT_EQ(log.messages, c.expected)
            << c.why << "\n  heard: " << describe(log.messages) << "\n  wanted: " << describe(c.expected);
    }
}
