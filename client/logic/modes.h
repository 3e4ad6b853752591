// sessionMode: what the candidate is doing, and which actions each value lets
// through. Every handler asks these gates before it acts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace client {

namespace mode {
inline constexpr std::int16_t kIdle = 0;
inline constexpr std::int16_t kSequential = 1;
inline constexpr std::int16_t kRandom = 2;
inline constexpr std::int16_t kTargeted = 3;
inline constexpr std::int16_t kExam = 4;
inline constexpr std::int16_t kTimeUp = 6;
inline constexpr std::int16_t kReview = 9;
// Never set, but accepted wherever a running session is.
inline constexpr std::int16_t kReserved = 10;
}  // namespace mode

// Answer buttons and hotkeys, previous and next: a practice, exam or review runs.
bool answersAllowed(std::int16_t sessionMode);
// Grid click and slider: anything but idle.
bool gridNavigationAllowed(std::int16_t sessionMode);
// 交卷: a running session, including the exam whose time is up.
bool handInAllowed(std::int16_t sessionMode);
// 帮助 (show the correct answer): practice and review, never the exam.
bool helpAllowed(std::int16_t sessionMode);
// The session clock counts down only during the exam; otherwise it counts up.
bool clockCountsDown(std::int16_t sessionMode);
// The toolbar is hidden while an exam runs or is being handed in.
bool toolbarVisible(std::int16_t sessionMode);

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
// `sessionMode`; nullopt when the action may go ahead. Only the settings and
// scheme windows are gated: the starts ask their own confirmation.
std::optional<std::string_view> toolbarRefusal(ToolbarAction action, std::int16_t sessionMode);

}  // namespace client
