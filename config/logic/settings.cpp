/*
 * Turns the sys_para read and write from system_parameters.h into the settings window's results
 * and messages, and parses the numbers typed into its boxes. Both operations add the record-count
 * message first, so on a store it comes before the restart note or the failure note. The box
 * helpers end in store::toInt16.
 */
#include "config/logic/settings.h"

#include <charconv>
#include <limits>
#include <string>

#include "config/logic/texts.h"
#include "store/tables.h"

namespace config {

namespace {

// A fresh installation's times and pass mark.
constexpr std::int16_t kInitialFamiliarSeconds = 5;
constexpr std::int16_t kInitialExamMinutes = 45;
constexpr std::int16_t kInitialPassMark = 90;

// The message about the record count, if it earns one.
void noteRecordCount(std::int64_t count, std::vector<std::string_view>& messages) {
    // Zero records earn the message just as several do.
    if (count != 1)
        messages.push_back(text::kRecordCountWrong);
}

}  // namespace

SystemParameters initialSettings() {
    SystemParameters settings;
    settings.familiarSeconds = kInitialFamiliarSeconds;
    settings.examMinutes = kInitialExamMinutes;
    settings.passMark = kInitialPassMark;
    settings.setAutoNext(false);
    settings.setHintTicked(false);
    settings.setKeypadOn(false);
    settings.setReadAloud(false);
    settings.setShuffleOptions(false);
    const std::vector<int>& codes = store::tables::defaultHotkeyCodes();
    // Stops at the shorter of the two lengths; any codes beyond the default list keep the values
    // SystemParameters gives them.
    for (std::size_t i = 0; i < kHotkeyCount && i < codes.size(); ++i)
        settings.hotkeyCodes[i] = store::toInt16(codes[i]);
    return settings;
}

LoadResult loadSettings(store::RecordStore& store) {
    const std::optional<SysParaContents> contents = readSystemParameters(store);
    LoadResult result;
    if (!contents) {
        result.messages.push_back(text::kOpenFailed);
        return result;
    }
    noteRecordCount(contents->recordCount, result.messages);
    if (contents->recordCount > 0)
        result.settings = contents->values;
    return result;
}

StoreResult storeSettings(store::RecordStore& store, const SystemParameters& settings) {
    const SysParaWrite write = writeSystemParameters(store, settings);
    StoreResult result;
    if (!write.opened) {
        result.messages.push_back(text::kOpenFailed);
        return result;
    }
    noteRecordCount(write.recordCount, result.messages);
    // An empty table gets no write, and the outcome stays TableUnusable.
    if (write.recordCount == 0)
        return result;
    result.outcome = write.written ? StoreOutcome::Stored : StoreOutcome::WriteFailed;
    result.messages.push_back(write.written ? text::kRestartNeeded : text::kStoreFailed);
    return result;
}

std::int16_t wholeNumber(std::string_view text) {
    // std::from_chars takes no leading '+', so it is dropped here; rejecting a '-' right after it
    // keeps "+-4" from reading as -4.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return 0;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "1a" and "1.5" stop early and give 0, and so do "" and a
    // lone "-".
    if (end != text.data() + text.size() || text.empty())
        return 0;
    // On overflow from_chars leaves value unchanged, so it is set to the extreme for its sign and
    // toInt16 clamps it; for example, "-99999999999999999999999" gives -32768.
    if (error == std::errc::result_out_of_range)
        value = text.starts_with('-') ? std::numeric_limits<long long>::min()
                                      : std::numeric_limits<long long>::max();
    else if (error != std::errc())
        return 0;
    return store::toInt16(static_cast<double>(value));
}

std::int16_t stepped(std::string_view text, int step) {
    // The step is added as a double, so 32767 + 1 does not wrap and comes back as 32767.
    return store::toInt16(static_cast<double>(wholeNumber(text)) + step);
}

}  // namespace config
