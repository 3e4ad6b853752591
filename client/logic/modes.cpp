/*
 * Implements the mode gates the handlers check before acting, the toolbar's item table, and the
 * check that refuses toolbar actions. Each gate depends only on the SessionMode value. Values no
 * enumerator names fall to the default branches or comparisons, so they close answers and help but
 * still allow grid navigation. toolbarRefusal tests the busy state before the account's right, so
 * a running session reports busy even to an account that may not change the tables.
 */
#include "client/logic/modes.h"

#include <array>

#include "client/logic/texts.h"
#include "platform/installation.h"

namespace client {

// Idle and TimeUp fall to default, so answers close once the exam's time is up.
bool answersAllowed(SessionMode sessionMode) {
    switch (sessionMode) {
        case SessionMode::Sequential:
        case SessionMode::Random:
        case SessionMode::Targeted:
        case SessionMode::Exam:
        case SessionMode::Review:
        case SessionMode::Reserved:
            return true;
        default:
            return false;
    }
}

// Only Idle is excluded, so TimeUp and any unnamed value still let the grid and slider move.
bool gridNavigationAllowed(SessionMode sessionMode) {
    return sessionMode != SessionMode::Idle;
}

// TimeUp is added so the exam whose time ran out can still be handed in.
bool handInAllowed(SessionMode sessionMode) {
    return answersAllowed(sessionMode) || sessionMode == SessionMode::TimeUp;
}

// Exam, TimeUp and Reserved fall to default, so no correct answer is shown there.
bool helpAllowed(SessionMode sessionMode) {
    switch (sessionMode) {
        case SessionMode::Sequential:
        case SessionMode::Random:
        case SessionMode::Targeted:
        case SessionMode::Review:
            return true;
        default:
            return false;
    }
}

bool clockCountsDown(SessionMode sessionMode) {
    return sessionMode == SessionMode::Exam;
}

bool toolbarVisible(SessionMode sessionMode) {
    return sessionMode != SessionMode::Exam && sessionMode != SessionMode::TimeUp;
}

std::span<const ToolbarItem> toolbarItems() {
    using enum ToolbarAction;
    // A value-initialised item has no action and empty texts, which is exactly what isSeparator
    // checks.
    static constexpr ToolbarItem separator{};
    // Static storage lets the returned span outlive the call. The two adjacent separators before
    // Settings belong to the layout the test checks.
    static constexpr std::array items = {
        separator,
        ToolbarItem{SequentialPractice, text::kSequentialCaption, text::kSequentialTip},
        separator,
        ToolbarItem{RandomPractice, text::kRandomCaption, text::kRandomTip},
        separator,
        ToolbarItem{TargetedPractice, text::kTargetedCaption, text::kTargetedTip},
        separator,
        ToolbarItem{Exam, text::kExamCaption, text::kExamTip},
        separator,
        separator,
        ToolbarItem{Settings, text::kSettingsCaption, text::kSettingsTip},
        separator,
        ToolbarItem{Scheme, text::kSchemeCaption, text::kSchemeTip},
        separator,
        ToolbarItem{BankEditor, text::kBankEditorCaption, text::kBankEditorTip},
        separator,
        ToolbarItem{Quit, text::kQuitCaption, text::kQuitTip},
    };
    return items;
}

std::optional<std::string> toolbarRefusal(ToolbarAction action, SessionMode sessionMode,
                                          bool mayChangeSchoolTables) {
    // Only Settings and Scheme depend on the mode; every other action passes this first check in
    // any mode.
    const bool gated = action == ToolbarAction::Settings || action == ToolbarAction::Scheme;
    if (gated && sessionMode != SessionMode::Idle)
        return std::string(text::kBusy);
    // An account with the right passes every action the busy check let through.
    if (mayChangeSchoolTables)
        return std::nullopt;
    // Without the right, only the three actions that change the school's tables are refused, each
    // with its own subject's message.
    switch (action) {
        case ToolbarAction::Settings:
            return platform::noRightToChange(platform::kSettingsSubject);
        case ToolbarAction::Scheme:
            return platform::noRightToChange(platform::kSchemeSubject);
        case ToolbarAction::BankEditor:
            return platform::noRightToChange(platform::kBanksSubject);
        default:
            return std::nullopt;
    }
}

}  // namespace client
