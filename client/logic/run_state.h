// The exam client's run state: one value per process, created by the program's
// entry and handed by reference to every window and routine that needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/logic/exam_record.h"
#include "client/logic/flags.h"
#include "client/logic/modes.h"
#include "config/logic/system_parameters.h"

namespace client {

struct RunState {
    // Directory of the running program, without a trailing separator.
    std::string programDir{};
    // Set by the sign-in: the licence-class label and the bank it selects.
    std::string candidateClass{};
    std::string bankFile{};

    // What the candidate is doing; the values and gates are in modes.h.
    SessionMode sessionMode = SessionMode::Idle;
    // Seconds spent on the current question; the question timer advances it.
    std::int16_t questionSeconds = 0;
    // Records of the session table, set when a practice or exam starts.
    // Wider than the other counters: practice sets of large banks run to
    // hundreds of thousands of questions.
    int sessionQuestionCount = 0;
    // The session clock: seconds and minutes shown in 标签8.
    std::int16_t clockSeconds = 0;
    std::int16_t clockMinutes = 0;
    // In the exam, the seconds part of the remaining time.
    std::int16_t clockSecondsPart = 0;
    // Set when the running exam's paper starts being scored; a paper is
    // scored once, however the hand-in and the time-up cross (scoring.h).
    bool paperScored = false;
    // The running exam as the client recorded it (exam_record.h); empty
    // outside an exam and its review.
    ExamRecord examRecord{};
    // The questions flagged in the running exam (flags.h); empty otherwise.
    ExamFlags flags{};

    // sys_para, read once at start (config/logic/system_parameters.h).
    config::SystemParameters parameters{};

    // Identifiers of the keypad hotkeys registered at start, in order.
    std::vector<int> hotkeyIds{};
    // Never filled by the client; shown empty in the status bar.
    std::string computerName{};
    // This PC's host name, set by the program's entry; its trailing digits
    // number the station (stationCaption).
    std::string hostName{};
};

// A record count as a session count (saturating, never negative).
int sessionCount(std::int64_t records);

// Status bar pane 0: the vendor's company line.
std::string companyPane();
// Status bar pane 2: school, licence class and computer name.
std::string candidatePane(const RunState& state);
// The station number of a PC named `hostName`: the digits that end the
// host name's first label ("kc-pc07.school.lan" gives "7"), without leading
// zeros. Empty when there are none or more than four of them (no classroom
// numbers its PCs so far; such digits are something else).
std::string stationNumber(std::string_view hostName);
// The station line of the hall box: "第" + the station number + "考台";
// empty when the host name gives no station number.
std::string stationCaption(const RunState& state);

// The sign-in window's banner.
std::string signInBanner();

}  // namespace client
