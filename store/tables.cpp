/*
 * Builds the field layouts of the shared tables from the names in store/tables.h and hands each
 * out as a function-local static built once, on first call. currentLayouts() pairs each table kind
 * with its layout version and field list. Field order is kept exactly as listed, since records are
 * written by position.
 */
#include "store/tables.h"

#include <string>

namespace store::tables {

namespace {
// These helpers pair a name with its field kind, so the layouts below read as a kind applied to a
// name.
FieldDef text(std::string_view name) {
    return {std::string(name), FieldKind::Text};
}
FieldDef number(std::string_view name) {
    return {std::string(name), FieldKind::Number};
}
FieldDef bytes(std::string_view name) {
    return {std::string(name), FieldKind::Bytes};
}
}  // namespace

const std::vector<std::string_view>& hotkeyFields() {
    using namespace field;
    static const std::vector<std::string_view> fields = {
        kKeyA,        kKeyB,    kKeyC,    kKeyD,    kKeyStart, kKeyEnd,
        kKeyPrevious, kKeyNext, kKeySkip, kKeyHelp, kKeyHandIn};
    return fields;
}

// The codes match hotkeyFields() by index: the n-th code belongs to the n-th field, so both lists
// must keep eleven entries in the same order.
const std::vector<int>& defaultHotkeyCodes() {
    static const std::vector<int> codes = {97, 98, 99, 100, 101, 102, 107, 13, 109, 106, 111};
    return codes;
}

// A lambda run once builds this layout, so the hotkey names come from hotkeyFields() instead of
// being listed twice; the result has 7 + 11 + 2 = 20 fields.
const std::vector<FieldDef>& sysParaLayout() {
    static const std::vector<FieldDef> layout = [] {
        using namespace field;
        std::vector<FieldDef> fields = {
            text(kSchoolName), number(kPassMark), number(kFamiliarTime), number(kExamTime),
            text(kAutoNext),   text(kAnswerHint), text(kKeypadSwitch)};
        // The hotkeys go after the seven leading fields and before version 2's two switches, so
        // version 1's fields stay a prefix of the layout.
        for (std::string_view key : hotkeyFields())
            fields.push_back(number(key));
        fields.push_back(text(kReadAloud));
        fields.push_back(text(kShuffleOptions));
        return fields;
    }();
    return layout;
}

const std::vector<FieldDef>& licenceClassLayout() {
    static const std::vector<FieldDef> layout = {text(field::kLicenceClass),
                                                 text(field::kQualification)};
    return layout;
}

const std::vector<FieldDef>& categoryLayout() {
    static const std::vector<FieldDef> layout = {text(field::kCategoryName),
                                                 number(field::kCategoryNumber)};
    return layout;
}

const std::vector<FieldDef>& examSchemeLayout() {
    static const std::vector<FieldDef> layout = {
        number(field::kSchemeCategory), text(field::kSchemeClass), number(field::kSchemeCount)};
    return layout;
}

const std::vector<FieldDef>& bankLayout() {
    using namespace field;
    static const std::vector<FieldDef> layout = {
        number(kSerial), text(kText),           text(kAnswer),  text(kCorrectAnswer),
        bytes(kPicture), number(kQuestionType), number(kKnown), number(kCategory)};
    return layout;
}

const std::vector<FieldDef>& userLayout() {
    using namespace field;
    static const std::vector<FieldDef> layout = {text(kUserName), text(kPassword), text(kRole),
                                                 text(kStatus)};
    return layout;
}

// Only the bank entry is at kBankPicturesApart and passes the trailing true; every other kind
// stays at kFirstLayoutVersion, except sys_para at kSysParaLayoutVersion.
const Layouts& currentLayouts() {
    static const Layouts layouts = {
        // Version 2's switches start empty, which reads as off.
        {std::string(kSysPara), kSysParaLayoutVersion, sysParaLayout(), {}},
        {std::string(kLicenceClasses), kFirstLayoutVersion, licenceClassLayout(), {}},
        {std::string(kCategories), kFirstLayoutVersion, categoryLayout(), {}},
        {std::string(kExamScheme), kFirstLayoutVersion, examSchemeLayout(), {}},
        {std::string(kUsers), kFirstLayoutVersion, userLayout(), {}},
        {std::string(kBankKind), kBankPicturesApart, bankLayout(), {}, true},
    };
    return layouts;
}

// Each label lists its classes separated by spaces, except the last, which is a single name.
const std::vector<std::string_view>& licenceClassGroups() {
    static const std::vector<std::string_view> groups = {"C1 C2 C3 C4", "A1 A3 B1", "A2 B2",
                                                         "M",           "D E F",    "恢复驾驶"};
    return groups;
}

}  // namespace store::tables
