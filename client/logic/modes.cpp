#include "client/logic/modes.h"

#include <array>

#include "client/logic/texts.h"

namespace client {

bool answersAllowed(std::int16_t sessionMode) {
    switch (sessionMode) {
        case mode::kSequential:
        case mode::kRandom:
        case mode::kTargeted:
        case mode::kExam:
        case mode::kReview:
        case mode::kReserved:
            return true;
        default:
            return false;
    }
}

bool gridNavigationAllowed(std::int16_t sessionMode) {
    return sessionMode != mode::kIdle;
}

bool handInAllowed(std::int16_t sessionMode) {
    return answersAllowed(sessionMode) || sessionMode == mode::kTimeUp;
}

bool helpAllowed(std::int16_t sessionMode) {
    switch (sessionMode) {
        case mode::kSequential:
        case mode::kRandom:
        case mode::kTargeted:
        case mode::kReview:
            return true;
        default:
            return false;
    }
}

bool clockCountsDown(std::int16_t sessionMode) {
    return sessionMode == mode::kExam;
}

bool toolbarVisible(std::int16_t sessionMode) {
    return sessionMode != mode::kExam && sessionMode != mode::kTimeUp;
}

std::span<const ToolbarItem> toolbarItems() {
    using enum ToolbarAction;
    static constexpr ToolbarItem separator{};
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

std::optional<std::string_view> toolbarRefusal(ToolbarAction action, std::int16_t sessionMode) {
    const bool gated = action == ToolbarAction::Settings || action == ToolbarAction::Scheme;
    if (gated && sessionMode != mode::kIdle)
        return text::kBusy;
    return std::nullopt;
}

}  // namespace client
