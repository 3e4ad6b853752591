/*
 * Builds synthetic question banks for benchmarks. writeSyntheticBank checks the options and
 * refuses an existing table file unless `replace` is set. It then draws from one mt19937 seeded
 * with `bank.seed`, in a fixed order: which questions are true/false, which carry a picture, and
 * then each record's text, answer and category. Pictures come from noisePicture, which renders a
 * seeded noise gradient and searches canvas size and JPEG quality to land near a byte target. When
 * any record needs a picture, six variants are encoded once and shared by index. Records are
 * appended inside one store transaction, and the file is removed when any append or the commit
 * fails.
 */
#include "tools/synthbank.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"

namespace tools {

namespace {

namespace t = store::tables;
namespace f = store::tables::field;

// Records reuse these pictures: record i gets variant i % 6, so a bank of any size costs only six
// picture searches.
constexpr int kPictureVariants = 6;
// Bounds for noisePicture's clamped target, so a tiny or huge request still has a reachable size.
constexpr int kMinPictureBytes = 500;
constexpr int kMaxPictureBytes = 4'000'000;

// Encodes into an in-memory buffer. For one image, a higher quality gives more bytes, and
// noisePicture's bisection relies on that.
QByteArray encodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// Deterministic per variant: the seed is variant * 7919 + 17, and the hue steps 57 degrees per
// variant. For example, variant 2 starts at hue 114 and blends toward hue 264.
QImage noiseImage(QSize size, int variant) {
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(static_cast<std::uint32_t>(variant) * 7919u + 17u);
    std::uniform_int_distribution<int> noise(-60, 60);
    const int hue = (variant * 57) % 360;
    const QColor from = QColor::fromHsv(hue, 140, 230);
    const QColor to = QColor::fromHsv((hue + 150) % 360, 200, 120);
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, so a scan line can be written as an array
        // of QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Blend weight is 0 at the top-left pixel and approaches 1 at the bottom-right.
            const double mix = static_cast<double>(x + y) / (size.width() + size.height());
            const auto channel = [&](int a, int b) {
                // Each channel gets its own noise draw in -60..60, clamped to 0..255.
                return std::clamp(static_cast<int>(a + (b - a) * mix) + noise(random), 0, 255);
            };
            line[x] = qRgb(channel(from.red(), to.red()), channel(from.green(), to.green()),
                           channel(from.blue(), to.blue()));
        }
    }
    return image;
}

// Scales area by `factor`, so each side by its square root. Factor 2 turns 320x240 into 452x339.
// Sides never drop below 8 pixels.
QSize scaled(QSize size, double factor) {
    const double s = std::sqrt(factor);
    return QSize(std::max(8, static_cast<int>(size.width() * s)),
                 std::max(8, static_cast<int>(size.height() * s)));
}

// Question text in the bank's own shape: the stem, then the options on their
// own lines; a true/false question offers "正确" and "错误" as A and B.
constexpr std::array kSubjects{
    "在城市道路上", "夜间行经没有路灯的路段", "遇前方车辆缓慢行驶", "通过没有信号灯的路口",
    "在高速公路上", "遇雨雾天气能见度较低",   "行经人行横道",       "驶近学校区域"};
constexpr std::array kActions{"应当减速慢行，注意观察", "可以加速超越前车",
                              "应当开启危险报警闪光灯", "应当按规定让行",
                              "可以临时停车上下乘客",   "应当保持安全距离"};
constexpr std::array kOptions{"减速慢行",   "鸣喇叭示意", "停车等待", "靠右行驶",
                              "开启近光灯", "加速通过",   "保持车距", "变更车道"};
// Starts with a newline so the options sit on their own line after the question number.
constexpr char kTrueFalseOptions[] = "\nA、正确  B、错误";
// Used both to label the four choice options and as the stored answer; true/false answers draw
// only A or B.
constexpr std::array kLetters{"A", "B", "C", "D"};

template <typename Array>
const char* pick(const Array& array, std::mt19937& random) {
    // Uniform index in 0..size-1; every array it is given is non-empty.
    return array[std::uniform_int_distribution<size_t>(0, array.size() - 1)(random)];
}

// `share` of `count` flags set, at random positions.
std::vector<bool> spread(std::int64_t count, double share, std::mt19937& random) {
    // Sets exactly round(count * share) flags, then shuffles. For example, count 7 with share 0.4
    // gives llround(2.8) = 3 flags, an exact share rather than a coin flip per record.
    std::vector<bool> marks(static_cast<size_t>(count), false);
    const auto chosen = static_cast<size_t>(std::llround(static_cast<double>(count) * share));
    std::fill(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(chosen), true);
    std::shuffle(marks.begin(), marks.end(), random);
    return marks;
}

store::Bytes toBytes(const QByteArray& bytes) {
    return store::Bytes(bytes.begin(), bytes.end());
}

}  // namespace

// Starts from a 320x240 canvas. Returns the encoding nearest the clamped target among all
// encodings tried.
QByteArray noisePicture(int targetBytes, int variant) {
    const int target = std::clamp(targetBytes, kMinPictureBytes, kMaxPictureBytes);
    QSize size(320, 240);
    QByteArray best;
    // True when `b` is still empty or `a` is strictly nearer the target, so `best` always holds
    // the nearest encoding so far.
    const auto closer = [target](const QByteArray& a, const QByteArray& b) {
        return b.isEmpty() || std::abs(a.size() - target) < std::abs(b.size() - target);
    };
    // First find a canvas on which some JPEG quality reaches the target, then
    // search the quality; JPEG size grows with both.
    for (int round = 0; round < 8; ++round) {
        const QImage image = noiseImage(size, variant);
        const QByteArray high = encodeJpeg(image, 95);
        const QByteArray low = encodeJpeg(image, 10);
        if (closer(high, best)) {
            best = high;
        }
        if (closer(low, best)) {
            best = low;
        }
        // Even quality 95 is too small, so the canvas grows by 10% more area than the ratio asks.
        // Target 30000 with 12000 bytes at high quality scales the area by 2.75.
        if (high.size() < target) {
            size = scaled(size, 1.1 * target / high.size());
            continue;
        }
        // Even quality 10 is too large, so the area shrinks to 90% of the ratio.
        if (low.size() > target) {
            size = scaled(size, 0.9 * target / low.size());
            continue;
        }
        // Now low <= target <= high. Bisecting quality keeps `lo` below the target and `hi` at or
        // above it, which takes about seven encodes.
        int lo = 10;
        int hi = 95;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            const QByteArray bytes = encodeJpeg(image, mid);
            if (closer(bytes, best)) {
                best = bytes;
            }
            (bytes.size() < target ? lo : hi) = mid;
        }
        // Stops once bisected. If eight rounds never bracket the target, the nearest encoding seen
        // is returned instead.
        break;
    }
    return best;
}

// Rejects a bad name, count, share or byte size before touching the disk.
bool writeSyntheticBank(const SyntheticBank& bank, std::string& error) {
    if (bank.name.empty() || bank.count < 0 || bank.pictureShare < 0 || bank.pictureShare > 1 ||
        bank.pictureBytes <= 0) {
        error = "need a name, a count >= 0, a picture share in 0..1 and picture bytes > 0";
        return false;
    }
    store::RecordStore store(bank.directory);
    const std::filesystem::path file = store.tablePath(bank.name);
    if (!bank.replace) {
        std::error_code code;
        const bool exists = std::filesystem::exists(file, code);
        // An error while checking existence also refuses, since the file might be there.
        if (exists || code) {
            error = file.string() +
                    (exists ? " exists (replace it with --force)" : ": " + code.message());
            return false;
        }
    }

    // The draw order (true/false flags, picture flags, then per record text, answer and category)
    // fixes the bank for a seed. Reordering any draw changes every bank.
    std::mt19937 random(bank.seed);
    const std::vector<bool> trueFalse = spread(bank.count, kSyntheticTrueFalseShare, random);
    const std::vector<bool> withPicture = spread(bank.count, bank.pictureShare, random);
    std::vector<store::Bytes> pictures;
    // Pictures are encoded only when some record needs one. This keeps `pictures` non-empty
    // wherever the modulo below is reached.
    if (std::find(withPicture.begin(), withPicture.end(), true) != withPicture.end()) {
        for (int v = 0; v < kPictureVariants; ++v) {
            pictures.push_back(toBytes(noisePicture(bank.pictureBytes, v)));
        }
    }

    // The table is created with the bank layout and must also open before records can be appended.
    if (!store.createTable(bank.name, t::bankLayout()) || !store.openTable(bank.name)) {
        error = "cannot create " + file.string();
        return false;
    }
    bool written = false;
    {
        // Scoped so the transaction's lifetime ends before closeAllTables.
        store::Transaction transaction(store);
        std::uniform_int_distribution<int> category(1, kSyntheticCategories);
        bool ok = true;
        // Stops at the first failed append.
        for (std::int64_t i = 0; i < bank.count && ok; ++i) {
            const bool isTrueFalse = trueFalse[static_cast<size_t>(i)];
            // Fullwidth question number: record 0 gets "（第1题）", so texts drawn alike still differ.
            const std::string number = "（第" + std::to_string(i + 1) + "题）";
            std::string text = pick(kSubjects, random);
            std::string answer;
            if (isTrueFalse) {
                text +=
                    std::string("，") + pick(kActions, random) + "。" + number + kTrueFalseOptions;
                answer = kLetters[std::uniform_int_distribution<int>(0, 1)(random)];
            } else {
                text += "，应当怎样做？" + number;
                for (const char* letter : kLetters) {
                    text += std::string("\n") + letter + "、" + pick(kOptions, random);
                }
                // Choice options are drawn independently and may repeat; the answer letter is
                // drawn apart from them.
                answer = kLetters[std::uniform_int_distribution<int>(0, 3)(random)];
            }
            store::Bytes picture;
            if (withPicture[static_cast<size_t>(i)]) {
                // Copies a shared variant; the copy is then moved into the record's value.
                picture = pictures[static_cast<size_t>(i) % pictures.size()];
            }
            std::vector<store::Value> values;
            // Values are built in layout order, matched by field name. Each layout field without a
            // case gets an empty value of its kind.
            for (const store::FieldDef& field : t::bankLayout()) {
                if (field.name == f::kSerial) {
                    values.emplace_back(static_cast<double>(i + 1));
                } else if (field.name == f::kText) {
                    values.emplace_back(text);
                } else if (field.name == f::kCorrectAnswer) {
                    values.emplace_back(answer);
                } else if (field.name == f::kPicture) {
                    values.emplace_back(std::move(picture));
                } else if (field.name == f::kQuestionType) {
                    values.emplace_back(isTrueFalse ? t::kTrueFalse : t::kChoice);
                } else if (field.name == f::kCategory) {
                    // Drawn in field order, so the layout's order also shapes the random stream.
                    values.emplace_back(category(random));
                } else {
                    values.push_back(store::Value::emptyOf(field.kind));
                }
            }
            ok = store.appendRecord(values);
        }
        // Commits only when every append succeeded.
        written = ok && transaction.commit();
    }
    store.closeAllTables();
    if (!written) {
        error = "cannot write " + file.string();
        std::error_code ignored;
        // Removal errors are ignored; the write failure is what gets reported.
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

}  // namespace tools
