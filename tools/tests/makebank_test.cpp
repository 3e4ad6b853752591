/*
 * Checks writeSyntheticBank and noisePicture. writeSyntheticBank makes a bank table of generated
 * questions, and noisePicture makes a JPEG whose size lands near a byte target. Each test writes
 * into its own QTemporaryDir and reads the result back through RecordStore. The tests check the
 * layout and counts, that the same settings give the same bank, that an existing table is refused
 * unless replace is set, and that a path which cannot be examined is reported as an error.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "store/record_store.h"
#include "store/tables.h"
#include "tools/synthbank.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

namespace t = store::tables;
namespace f = store::tables::field;

TEST(SyntheticBank, HasTheAskedShapeAndRealPictures) {
    QTemporaryDir dir;
    // With 60 records and 0.25, the checks below expect 15 pictures (60 × 0.25), each of about
    // 8000 bytes, and 24 true/false questions (40% of 60).
    SyntheticBank bank{toPath(dir.path()), "bench", 60, 0.25, 8000, 3, false};
    std::string error;
    ASSERT_TRUE(writeSyntheticBank(bank, error)) << error;

    store::RecordStore store(bank.directory);
    ASSERT_TRUE(store.openTable(bank.name));
    EXPECT_EQ(store.fields(), t::bankLayout());
    ASSERT_EQ(store.recordCount(), 60);
    int trueFalse = 0;
    int pictures = 0;
    std::set<int> categories;
    for (store.goFirst(); !store.atEnd(); store.skip(1)) {
        // The serial must equal the store's own record number, so numbering follows the order the
        // records were written in.
        EXPECT_EQ(store.readNumber(f::kSerial), store.recordNumber());
        categories.insert(store.readInt16(f::kCategory));
        trueFalse += store.readInt16(f::kQuestionType) == t::kTrueFalse ? 1 : 0;
        const store::Bytes bytes = store.readBytes(f::kPicture);
        if (!bytes.empty()) {
            ++pictures;
            const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size()));
            EXPECT_FALSE(QImage::fromData(data).isNull());
            // A 15% tolerance on the 8000-byte target accepts any picture from 6800 to 9200 bytes.
            EXPECT_NEAR(static_cast<double>(data.size()), 8000, 8000 * 0.15);
        }
    }
    EXPECT_EQ(trueFalse, 24);
    EXPECT_EQ(pictures, 15);
    EXPECT_GE(*categories.begin(), 1);
    // The set is ordered, so begin and rbegin give the lowest and highest category. Both must lie
    // within 1..kSyntheticCategories, and at least 8 distinct categories must appear.
    EXPECT_LE(*categories.rbegin(), kSyntheticCategories);
    EXPECT_GE(categories.size(), 8u);
}

TEST(SyntheticBank, SameSeedSameBankAndNoSilentOverwrite) {
    QTemporaryDir dir;
    std::string error;
    SyntheticBank first{toPath(dir.path()), "one", 20, 0.5, 2000, 11, false};
    // The copy differs only in its name, so both tables must come out with identical question
    // texts and correct answers.
    SyntheticBank second = first;
    second.name = "two";
    ASSERT_TRUE(writeSyntheticBank(first, error)) << error;
    ASSERT_TRUE(writeSyntheticBank(second, error)) << error;
    const auto texts = [&](const std::string& name) {
        store::RecordStore store(first.directory);
        std::vector<std::string> all;
        EXPECT_TRUE(store.openTable(name));
        for (store.goFirst(); !store.atEnd(); store.skip(1)) {
            all.push_back(store.readText(f::kText) + store.readText(f::kCorrectAnswer));
        }
        return all;
    };
    EXPECT_EQ(texts("one"), texts("two"));

    // Rewriting "one" with a new count must fail with a message containing "exists" and leave its
    // 20 records. With replace set, the table is rebuilt with 5 records.
    first.count = 5;
    EXPECT_FALSE(writeSyntheticBank(first, error));
    EXPECT_NE(error.find("exists"), std::string::npos);
    EXPECT_EQ(texts("one").size(), 20u);
    first.replace = true;
    ASSERT_TRUE(writeSyntheticBank(first, error)) << error;
    EXPECT_EQ(texts("one").size(), 5u);
}

// A table path that cannot even be looked at (here a link to itself) is
// reported, not thrown, and left as it is.
TEST(SyntheticBank, APathThatCannotBeLookedAtIsAnError) {
    QTemporaryDir dir;
    SyntheticBank bank{toPath(dir.path()), "loop", 5, 0.5, 2000, 1, false};
    const std::filesystem::path file = store::RecordStore(bank.directory).tablePath(bank.name);
    // A symlink that points to itself makes any status query that follows links fail, so the
    // writer cannot tell whether the table exists.
    std::filesystem::create_symlink(file, file);
    std::string error;
    EXPECT_FALSE(writeSyntheticBank(bank, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    // is_symlink does not follow the link, so it still sees the loop after the failed write.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

class NoisePictureSize : public ::testing::TestWithParam<int> {};

TEST_P(NoisePictureSize, IsCloseToTheTarget) {
    // Each target size must decode as JPEG and come within 10% of the target; for example, 30000
    // allows 27000 to 33000 bytes.
    const QByteArray picture = noisePicture(GetParam(), 1);
    EXPECT_FALSE(QImage::fromData(picture, "JPG").isNull());
    EXPECT_NEAR(static_cast<double>(picture.size()), GetParam(), GetParam() * 0.1);
}

INSTANTIATE_TEST_SUITE_P(Targets, NoisePictureSize, ::testing::Values(1500, 30000, 250000));

}  // namespace
}  // namespace tools
