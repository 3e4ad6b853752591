// sessionMode: what the candidate is doing, and which actions each value lets
// through. Every handler asks these gates before it acts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace client {

// Numbered as the modes always were; the gaps are no modes.
enum class SessionMode : std::int16_t {
    Idle = 0,
    Sequential = 1,
    Random = 2,
    Targeted = 3,
    Exam = 4,
    TimeUp = 6,
    Review = 9,
    // Never set, but accepted wherever a running session is.
    Reserved = 10,
};

// Answer buttons and hotkeys, previous and next: a practice, exam or review runs.
bool answersAllowed(SessionMode sessionMode);
// Grid click and slider: anything but idle.
bool gridNavigationAllowed(SessionMode sessionMode);
// 交卷: a running session, including the exam whose time is up.
bool handInAllowed(SessionMode sessionMode);
// 帮助 (show the correct answer): practice and review, never the exam.
bool helpAllowed(SessionMode sessionMode);
// The session clock counts down only during the exam; otherwise it counts up.
bool clockCountsDown(SessionMode sessionMode);
// The toolbar is hidden while an exam runs or is being handed in.
bool toolbarVisible(SessionMode sessionMode);

enum class ToolbarAction {
    SequentialPractice,
    RandomPractice,
    TargetedPractice,
    Exam,
    Settings,
    Scheme,
    BankEditor,
    Quit,
};

// One item of 工具条1; a separator has no action and empty texts.
struct ToolbarItem {
    std::optional<ToolbarAction> action;
    std::string_view caption;
    std::string_view tooltip;

    bool isSeparator() const { return !action.has_value(); }
};

// The toolbar's items, separators included, in display order.
std::span<const ToolbarItem> toolbarItems();

// The message to show instead of acting when `action` is refused in
// `sessionMode`; nullopt when the action may go ahead. Only what changes the
// school's tables is gated: the settings and scheme windows while a session
// runs, and they and the bank editor for an account that may not change
// those tables (platform/installation.h). The starts ask their own
// confirmation.
std::optional<std::string> toolbarRefusal(ToolbarAction action, SessionMode sessionMode,
                                          bool mayChangeSchoolTables);

}  // namespace client
