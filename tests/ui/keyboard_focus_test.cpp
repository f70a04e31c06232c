/*
 * Checks next_focus one step at a time against a table: a starting control, the controls present,
 * a direction and the control expected next. Between them the rows cover entry from Focus::None,
 * steps over absent controls and wrapping at both ends.
 */
#include "ui/keyboard_focus.h"

#include <gtest/gtest.h>

namespace zv::ui {
namespace {

TEST(NextFocus, GoesThroughThePresentControlsInScreenOrderAndWrapsRound) {
    // The flags stand for link, format, button, open and change, in that order, so idle lacks only
    // the open action.
    const FocusTargets idle{true, true, true, false, true};
    const FocusTargets running{true, false, true, false, false};
    const FocusTargets done{true, true, true, true, true};
    const FocusTargets nothing{};
    // Retry is set by name on a copy of idle; it comes between the button and change, where done
    // has open.
    FocusTargets failed = idle;
    failed.retry = true;
    struct Case {
        Focus from;
        FocusTargets present;
        bool backwards;
        Focus expected;
    };
    const Case cases[] = {
        {Focus::None, idle, false, Focus::Link},
        {Focus::Link, idle, false, Focus::Format},
        {Focus::Format, idle, false, Focus::Button},
        {Focus::Button, idle, false, Focus::Change},  // no open action while idle
        {Focus::Change, idle, false, Focus::Link},
        {Focus::None, idle, true, Focus::Change},
        {Focus::Link, idle, true, Focus::Change},
        {Focus::Change, idle, true, Focus::Button},
        {Focus::Button, done, false, Focus::Open},
        {Focus::Open, done, false, Focus::Change},
        {Focus::Button, failed, false, Focus::Retry},
        {Focus::Retry, failed, false, Focus::Change},
        {Focus::Change, failed, true, Focus::Retry},
        {Focus::Link, running, false, Focus::Button},
        {Focus::Button, running, false, Focus::Link},
        // The focused control went away (the format button while a job runs): start again.
        {Focus::Format, running, false, Focus::Link},
        {Focus::Link, nothing, false, Focus::None},
    };
    // The message names the start and direction, since every row fails at the same line.
    for (const Case& c : cases) {
        EXPECT_EQ(next_focus(c.from, c.present, c.backwards), c.expected)
            << static_cast<int>(c.from) << (c.backwards ? " backwards" : "");
    }
}

}  // namespace
}  // namespace zv::ui
