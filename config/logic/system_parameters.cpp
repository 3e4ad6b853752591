#include "config/logic/system_parameters.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "store/tables.h"

namespace config {

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

// When the settings window writes a field.
enum class Written { Never, Always, WithKeypadOn };

// Every field of sys_para with the member that holds its value. The read
// and the write both walk this list, so a new field is one more line here.
template <typename Values, typename Visit>
void forEachField(Values& values, Visit&& visit) {
    visit(field::kSchoolName, values.schoolName, Written::Never);
    visit(field::kPassMark, values.passMark, Written::Always);
    visit(field::kFamiliarTime, values.familiarSeconds, Written::Always);
    visit(field::kExamTime, values.examMinutes, Written::Always);
    visit(field::kAutoNext, values.autoNext, Written::Always);
    visit(field::kAnswerHint, values.answerHint, Written::Always);
    const std::vector<std::string_view>& keys = tables::hotkeyFields();
    for (std::size_t i = 0; i < kHotkeyCount && i < keys.size(); ++i)
        visit(keys[i], values.hotkeyCodes[i], Written::WithKeypadOn);
    visit(field::kKeypadSwitch, values.keypadSwitch, Written::Always);
    visit(field::kReadAloud, values.readAloud, Written::Always);
    visit(field::kShuffleOptions, values.shuffleOptions, Written::Always);
}

std::string yesNo(bool yes) {
    return std::string(yes ? stored::kYes : stored::kNo);
}

// Closes every table and opens sys_para, current on its first record (off
// the records when it has none).
SysParaWrite openFirstRecord(store::RecordStore& store) {
    store.closeAllTables();
    SysParaWrite access;
    access.opened = store.openTable(tables::kSysPara, tables::kAccessPassword);
    if (!access.opened)
        return access;
    access.recordCount = store.recordCount();
    store.goFirst();
    return access;
}

}  // namespace

bool SystemParameters::autoNextOn() const {
    return autoNext == stored::kYes;
}

bool SystemParameters::keypadOn() const {
    return keypadSwitch == stored::kKeypadOn;
}

bool SystemParameters::readAloudOn() const {
    return readAloud == stored::kYes;
}

bool SystemParameters::shuffleOptionsOn() const {
    return shuffleOptions == stored::kYes;
}

bool SystemParameters::hintShown() const {
    return answerHint != stored::kNo;
}

bool SystemParameters::hintTicked() const {
    return answerHint == stored::kYes;
}

void SystemParameters::setAutoNext(bool on) {
    autoNext = yesNo(on);
}

void SystemParameters::setHintTicked(bool ticked) {
    answerHint = yesNo(ticked);
}

void SystemParameters::setKeypadOn(bool on) {
    keypadSwitch = std::string(on ? stored::kKeypadOn : stored::kKeypadOff);
}

void SystemParameters::setReadAloud(bool on) {
    readAloud = yesNo(on);
}

void SystemParameters::setShuffleOptions(bool on) {
    shuffleOptions = yesNo(on);
}

std::optional<SysParaContents> readSystemParameters(store::RecordStore& store) {
    const SysParaWrite access = openFirstRecord(store);
    if (!access.opened)
        return std::nullopt;
    SysParaContents contents;
    contents.recordCount = access.recordCount;
    // Without a record every read gives its kind's empty value.
    forEachField(contents.values, [&store](std::string_view name, auto& member, Written) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::string>)
            member = store.readText(name);
        else
            member = store.readInt16(name);
    });
    store.closeAllTables();
    return contents;
}

SysParaWrite writeSystemParameters(store::RecordStore& store, const SystemParameters& values) {
    store.closeAllTables();
    // The write below names every field of the current layout. A table that
    // cannot be upgraded (missing, sealed under another password, not of
    // this layout) stays as it was, and the open or the write then says so.
    static_cast<void>(
        store.upgradeTable(tables::kSysPara, tables::kSysPara, tables::kAccessPassword));
    SysParaWrite result = openFirstRecord(store);
    if (result.recordCount == 0) {
        store.closeAllTables();
        return result;
    }
    std::vector<store::RecordStore::Assignment> assignments;
    forEachField(values, [&](std::string_view name, const auto& member, Written written) {
        if (written == Written::Always || (written == Written::WithKeypadOn && values.keypadOn()))
            assignments.emplace_back(std::string(name), store::Value(member));
    });
    // One write, so that a failure cannot leave half the values stored.
    result.written = store.writeFields(assignments);
    store.closeAllTables();
    return result;
}

}  // namespace config
