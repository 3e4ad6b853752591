#include "config/logic/settings.h"

#include <charconv>
#include <limits>
#include <string>

#include "config/logic/texts.h"
#include "store/tables.h"

namespace config {

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

struct Access {
    bool usable = false;  // on the first record, ready to read or write
    std::vector<std::string_view> messages;
};

// Leaves sys_para open on its first record when usable, otherwise leaves
// every table closed.
Access openSysPara(store::RecordStore& store) {
    store.closeAllTables();
    if (!store.openTable(tables::kSysPara, tables::kAccessPassword))
        return {false, {text::kOpenFailed}};
    const std::int64_t count = store.recordCount();
    Access access{count > 0, {}};
    if (count != 1)
        access.messages.push_back(text::kRecordCountWrong);
    if (access.usable)
        store.goFirst();
    else
        store.closeAllTables();
    return access;
}

store::RecordStore::Assignment assign(std::string_view name, store::Value value) {
    return {std::string(name), std::move(value)};
}

std::string_view yesNo(bool yes) {
    return yes ? text::kYes : text::kNo;
}

}  // namespace

Settings initialSettings() {
    Settings settings;
    const std::vector<int>& codes = tables::defaultHotkeyCodes();
    for (std::size_t i = 0; i < kHotkeyCount && i < codes.size(); ++i)
        settings.hotkeyCodes[i] = codes[i];
    return settings;
}

LoadResult loadSettings(store::RecordStore& store) {
    Access access = openSysPara(store);
    LoadResult result{std::nullopt, std::move(access.messages)};
    if (!access.usable)
        return result;

    Settings settings;
    settings.familiarSeconds = store.readInt16(field::kFamiliarTime);
    settings.examMinutes = store.readInt16(field::kExamTime);
    settings.passMark = store.readInt16(field::kPassMark);
    settings.autoNext = store.readText(field::kAutoNext) == text::kYes;
    settings.answerHint = store.readText(field::kAnswerHint) == text::kYes;
    settings.keypadOn = store.readText(field::kKeypadSwitch) == text::kKeypadOn;
    const std::vector<std::string_view>& keys = tables::hotkeyFields();
    for (std::size_t i = 0; i < kHotkeyCount && i < keys.size(); ++i)
        settings.hotkeyCodes[i] = store.readInt16(keys[i]);
    store.closeAllTables();
    result.settings = settings;
    return result;
}

StoreResult storeSettings(store::RecordStore& store, const Settings& settings) {
    Access access = openSysPara(store);
    StoreResult result{StoreOutcome::TableUnusable, std::move(access.messages)};
    if (!access.usable)
        return result;

    std::vector<store::RecordStore::Assignment> assignments = {
        assign(field::kFamiliarTime, settings.familiarSeconds),
        assign(field::kExamTime, settings.examMinutes), assign(field::kPassMark, settings.passMark),
        assign(field::kAutoNext, std::string(yesNo(settings.autoNext))),
        assign(field::kAnswerHint, std::string(yesNo(settings.answerHint)))};
    if (settings.keypadOn) {
        const std::vector<std::string_view>& keys = tables::hotkeyFields();
        for (std::size_t i = 0; i < kHotkeyCount && i < keys.size(); ++i)
            assignments.push_back(assign(keys[i], settings.hotkeyCodes[i]));
        assignments.push_back(assign(field::kKeypadSwitch, std::string(text::kKeypadOn)));
    } else {
        assignments.push_back(assign(field::kKeypadSwitch, std::string(text::kKeypadOff)));
    }

    // One write, so that a failure cannot leave half the settings stored.
    const bool written = store.writeFields(assignments);
    store.closeAllTables();
    result.outcome = written ? StoreOutcome::Stored : StoreOutcome::WriteFailed;
    result.messages.push_back(written ? text::kRestartNeeded : text::kStoreFailed);
    return result;
}

int wholeNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return 0;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || text.empty())
        return 0;
    if (error == std::errc::result_out_of_range)
        value = text.starts_with('-') ? std::numeric_limits<long long>::min()
                                      : std::numeric_limits<long long>::max();
    else if (error != std::errc())
        return 0;
    return store::toInt16(static_cast<double>(value));
}

int stepped(std::string_view text, int step) {
    return store::toInt16(static_cast<double>(wholeNumber(text)) + step);
}

}  // namespace config
