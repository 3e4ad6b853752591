// The keypad hotkeys by role: what each does while one of the client's modal
// windows is open, and the line that tells the candidate which keys answer
// such a window. The codes are configurable (sys_para), so everything here
// goes by role, never by code.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "config/logic/system_parameters.h"
#include "platform/dialog_keys.h"

namespace client {

// In the order of the sys_para key fields: a, b, c, d, 开始, 结束, 上一题,
// 下一题, 不会做, 帮助, 交卷.
enum class HotkeyRole {
    AnswerA,
    AnswerB,
    AnswerC,
    AnswerD,
    Start,
    End,
    Previous,
    Next,
    DontKnow,
    Help,
    HandIn
};
inline constexpr std::array<HotkeyRole, config::kHotkeyCount> kHotkeyRoles = {
    HotkeyRole::AnswerA,  HotkeyRole::AnswerB, HotkeyRole::AnswerC,  HotkeyRole::AnswerD,
    HotkeyRole::Start,    HotkeyRole::End,     HotkeyRole::Previous, HotkeyRole::Next,
    HotkeyRole::DontKnow, HotkeyRole::Help,    HotkeyRole::HandIn};

// What the key of `role` does in a modal window, by the sense the candidate
// knows it in: 下一题 goes on (confirms the chosen button), 不会做 declines
// (cancels), 上一题 moves (to the next button). nullopt for every other key:
// there it does nothing, so that an answer key never answers the question
// under the window and no key opens another window over it.
std::optional<platform::DialogKey> dialogKeyOf(HotkeyRole role);

// The codes of the keys that answer modal windows; nullopt where that
// role's key is not registered.
struct DialogKeyCodes {
    std::optional<int> confirm;
    std::optional<int> cancel;
    std::optional<int> nextButton;

    bool operator==(const DialogKeyCodes&) const = default;
};
// `registered` holds each hotkey's code in sys_para order, nullopt for a key
// that is not registered (the keypad switch off, or the desktop refused it).
DialogKeyCodes dialogKeyCodes(std::span<const std::optional<int>> registered);

// The line a modal window with `buttonCount` buttons shows under its own
// texts, naming the keys that act there: "回车键确认，－键取消，＋键换按钮",
// or "回车键确认" for a window with one button. Empty when no key acts.
std::string keyLine(const DialogKeyCodes& keys, int buttonCount);

}  // namespace client
