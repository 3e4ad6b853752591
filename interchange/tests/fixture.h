// A program directory for the interchange tests: fl with three categories,
// a bank of a few questions with pictures, and the bank read back whole.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace interchange::testing {

inline const std::vector<std::string> kCategoryNames = {"道路交通安全法律、法规和规章",
                                                        "道路交通信号", "安全行车、文明驾驶"};
inline constexpr std::string_view kBank = store::tables::kCarBank;
inline constexpr std::string_view kOtherBank = store::tables::kMotorcycleBank;

// A small picture drawn here, in `format` ("PNG", "JPG", "GIF", "BMP").
inline QByteArray drawnPicture(const char* format, QSize size = {64, 48},
                               QColor colour = Qt::darkGreen) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(QPoint(2, 2), size - QSize(4, 4)));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline store::Bytes bytesOf(const QByteArray& bytes) {
    return store::Bytes(bytes.begin(), bytes.end());
}

// One record as stored: 编号, 内容, 答案, 正确答案, 图片, 题型, 程度, 类号.
using Row =
    std::tuple<double, std::string, std::string, std::string, store::Bytes, double, double, double>;

inline std::vector<Row> bankRows(store::RecordStore& store, std::string_view bank) {
    namespace field = store::tables::field;
    std::vector<Row> rows;
    store.closeAllTables();
    if (!store.openTable(bank))
        return rows;
    for (store.goFirst(); !store.atEnd(); store.skip())
        rows.emplace_back(store.readNumber(field::kSerial), store.readText(field::kText),
                          store.readText(field::kAnswer), store.readText(field::kCorrectAnswer),
                          store.readBytes(field::kPicture), store.readNumber(field::kQuestionType),
                          store.readNumber(field::kKnown), store.readNumber(field::kCategory));
    store.closeAllTables();
    return rows;
}

// The questions of the fixture bank: both kinds, two to four options, a
// stem of two lines, quotes and commas, a PNG and a JPEG picture (the PNG
// twice), the working fields filled in on one.
inline std::vector<testsupport::Question> fixtureQuestions() {
    using testsupport::Question;
    const store::Bytes png = bytesOf(drawnPicture("PNG"));
    const store::Bytes jpeg = bytesOf(drawnPicture("JPG", {80, 60}, Qt::red));
    std::vector<Question> questions(6);
    questions[0] = {store::tables::kTrueFalse,
                    "::提示:: // 驾驶机动车在道路上行驶，应当随身携带驾驶证。\nA、正确  B、错误",
                    "",
                    "A",
                    1,
                    {},
                    0,
                    {}};
    questions[1] = {store::tables::kTrueFalse,
                    "图中标志表示前方是“学校”区域，应减速慢行。\nA、正确  B、错误",
                    "",
                    "B",
                    2,
                    png,
                    0,
                    {}};
    questions[2] = {store::tables::kChoice,
                    "机动车在高速公路上行驶，最高车速不得超过每小时多少公里？\nA、100公里\nB、110公"
                    "里\nC、120公里\nD、130公里",
                    "C",
                    "C",
                    1,
                    {},
                    1,
                    {}};
    questions[3] = {store::tables::kChoice,
                    "这个标志是何含义？\nA、注意行人\nB、注意儿童\nC、学校区域",
                    "",
                    "B",
                    2,
                    png,
                    0,
                    {}};
    questions[4] = {store::tables::kChoice,
                    "遇到这种情况，应当怎样做？\n（图中车辆在路口等候）\nA、鸣喇叭催促, "
                    "然后超车\nB、\"依次\"等候 {约 5 秒} = ~#: 50%",
                    "",
                    "B",
                    3,
                    jpeg,
                    0,
                    {}};
    questions[5] = {
        store::tables::kChoice,
        "夜间会车时，应在距对方来车 <多远>  处 &amp; 改用近光灯？\nA、50米以外\nB、150米以外\nC、10"
        "0米以内\nD、200米以内",
        "",
        "B",
        3,
        {},
        0,
        {}};
    return questions;
}

// A store on a directory of its own with fl, the fixture bank and an empty
// second bank.
class BankDirectory {
public:
    BankDirectory() : m_store(m_dir.path()) {}

    bool make(const std::vector<testsupport::Question>& questions = fixtureQuestions()) {
        return testsupport::makeNumberedCategories(m_store, kCategoryNames) &&
               testsupport::makeBank(m_store, kBank, questions) &&
               testsupport::makeBank(m_store, kOtherBank, {});
    }

    store::RecordStore& store() { return m_store; }
    const std::filesystem::path& path() const { return m_dir.path(); }
    QString file(const std::string& name) const {
        return QString::fromStdString((m_dir.path() / name).string());
    }

private:
    testsupport::TempDir m_dir;
    store::RecordStore m_store;
};

}  // namespace interchange::testing
