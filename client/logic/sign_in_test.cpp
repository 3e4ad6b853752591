/*
 * Checks the sign-in rules: bank choice by list position, spaces-only classes, and the
 * licence-class reads with their table closing.
 */
#include "client/logic/sign_in.h"

#include <gtest/gtest.h>

#include "testsupport/tables.h"

namespace client {
namespace {

TEST(ClientSignIn, bankFollowsThePositionOnly) {
    struct Case {
        int position;
        const char* bank;
    };
    for (const Case& c : {Case{0, "jiaxiao"}, Case{3, "jiaxiao"}, Case{4, "jiaxiao-M"},
                          Case{5, "jiaxiao-H"}, Case{6, "jiaxiao"}, Case{-1, "jiaxiao"}})
        EXPECT_EQ(bankForPosition(c.position), c.bank) << c.position;
}

TEST(ClientSignIn, classOfSpacesOnlyIsEmpty) {
    EXPECT_TRUE(isEmptyClass(""));
    EXPECT_TRUE(isEmptyClass("   "));
    EXPECT_FALSE(isEmptyClass(" C1 "));
    EXPECT_FALSE(isEmptyClass("M"));
}

TEST(ClientSignIn, listsClassesAndLooksUpTheFirstMatch) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    // In an empty directory the table cannot be opened, so both readers give nullopt.
    EXPECT_EQ(readLicenceClasses(store), std::nullopt);
    EXPECT_EQ(qualificationOf(store, "M"), std::nullopt);

    ASSERT_TRUE(testsupport::makeLicenceClasses(
        store, {{"C1 C2 C3 C4", "小型汽车"}, {"M", "摩托车"}, {"M", "第二个"}}));

    EXPECT_EQ(readLicenceClasses(store), (std::vector<std::string>{"C1 C2 C3 C4", "M", "M"}));
    // Two records hold "M"; the first one's qualification wins.
    EXPECT_EQ(qualificationOf(store, "M"), "摩托车");
    // Matching is exact, so a leading space finds nothing.
    EXPECT_EQ(qualificationOf(store, " M"), std::nullopt);
    // No table is left current after the reads.
    EXPECT_EQ(store.currentTableName(), "");
}

}  // namespace
}  // namespace client
