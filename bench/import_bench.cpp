// How long a bank import of a large spreadsheet takes, beside a plain copy of
// the bank file it makes, flushed to disk, in the same run (only that ratio
// compares between machines). The import should stay within twice the copy.
//
//   import_bench [--dir DIR] [--count N] [--repetitions R] [--benchmark_*=...]
//
// Writes a CSV of N questions (default 20,000), 40% with a picture of its
// own that needs no conversion (a PNG that fits), and imports it R times
// (default 5) into an empty bank: the preview, which reads the file and the
// pictures' headers, and, timed apart, the import after the go-ahead, which
// reads them again and writes; the import is held to twice the copy. It
// works in a fresh folder of its own inside DIR and removes only that.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/command_line.h"
#include "bench/scratch_dir.h"
#include "interchange/import.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

namespace tables = store::tables;

constexpr std::string_view kProgram = "import_bench";
constexpr double kTargetRatio = 2.0;
constexpr double kPictureShare = 0.4;
constexpr char kImportLabel[] = "import";
constexpr char kPreviewLabel[] = "preview";
const std::string kBank(tables::kCarBank);
const std::vector<std::string> kCategories = {
    "道路交通安全法律、法规和规章", "道路交通信号及其含义", "安全行车常识", "文明驾驶常识"};

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int count = 20000;
    int repetitions = 5;
};

Options g_options;
std::filesystem::path g_workDir;
QString g_csv;
std::int64_t g_pictureBytes = 0;

bench::Command command() {
    return {kProgram,
            "Times the import of a large CSV of questions with pictures into an empty bank,\n"
            "beside a plain copy of the bank file it makes, flushed to disk.",
            {bench::dirOption(g_options.dir),
             {"count", "N", "questions in the file", &g_options.count, 1, bench::kMaxQuestions},
             bench::repetitionsOption(g_options.repetitions)}};
}

// PNG chunks end in the CRC-32 of their type and data.
std::uint32_t crc32(const QByteArray& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

QByteArray bigEndian(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// A picture of about 30 KB that fits the client's largest: each question's
// own (a text chunk numbers it), so that none is stored twice.
QByteArray basePicture() {
    QImage image(300, 225, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRandomGenerator random(19);
    for (int i = 0; i < 400; ++i) {
        painter.fillRect(random.bounded(300), random.bounded(225), 1 + random.bounded(40),
                         1 + random.bounded(30), QColor::fromRgb(random.generate()));
    }
    // Specks, as a photograph's grain, bring it to about 30 KB.
    for (int i = 0; i < 2500; ++i)
        painter.fillRect(random.bounded(300), random.bounded(225), 1, 1,
                         QColor::fromRgb(random.generate()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray numberedPicture(const QByteArray& base, int number) {
    const QByteArray data = "Comment" + QByteArray(1, '\0') + QByteArray::number(number);
    const QByteArray typed = "tEXt" + data;
    const QByteArray chunk =
        bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc32(typed));
    // Before the 12-byte IEND chunk.
    QByteArray picture = base;
    picture.insert(picture.size() - 12, chunk);
    return picture;
}

bool writeFiles(std::string& error) {
    const QByteArray base = basePicture();
    g_pictureBytes = base.size();
    const QString folder = QString::fromStdString((g_workDir / "pictures").string());
    std::filesystem::create_directories(g_workDir / "pictures");
    g_csv = QString::fromStdString((g_workDir / "questions.csv").string());
    QFile csv(g_csv);
    if (!csv.open(QIODevice::WriteOnly)) {
        error = "cannot write " + g_csv.toStdString();
        return false;
    }
    csv.write("内容,正确答案,图片,题型,类号\r\n");
    const int everyPicture = static_cast<int>(1 / kPictureShare * 100);
    for (int i = 0; i < g_options.count; ++i) {
        const bool choice = i % 3 != 0;
        QByteArray line = "\"第" + QByteArray::number(i + 1) +
                          "题：驾驶机动车在道路上行驶时，遇到这种情况应当怎样做？";
        line += choice ? "\nA、减速慢行\nB、加速通过\nC、鸣喇叭示意\nD、停车等候\",C," : "\",B,";
        if ((i * 100) % everyPicture < 100) {
            const QByteArray name = "p" + QByteArray::number(i + 1) + ".png";
            QFile picture(folder + u'/' + QString::fromLatin1(name));
            if (!picture.open(QIODevice::WriteOnly) ||
                picture.write(numberedPicture(base, i + 1)) < 0) {
                error = "cannot write a picture";
                return false;
            }
            line += "pictures/" + name;
        }
        line += choice ? ",1," : ",0,";
        line += QByteArray::number(i % static_cast<int>(kCategories.size()) + 1) + "\r\n";
        if (csv.write(line) != line.size()) {
            error = "cannot write " + g_csv.toStdString();
            return false;
        }
    }
    return true;
}

bool makeTables() {
    store::RecordStore store(g_workDir);
    if (!store.createTable(tables::kCategories, tables::categoryLayout()) ||
        !store.openTable(tables::kCategories))
        return false;
    for (std::size_t k = 0; k < kCategories.size(); ++k)
        if (!store.appendRecord({kCategories[k], static_cast<double>(k + 1)}))
            return false;
    store.closeAllTables();
    return store.createTable(kBank, tables::bankLayout());
}

void emptyBank(benchmark::State& state) {
    store::RecordStore store(g_workDir);
    if (!store.createTable(kBank, tables::bankLayout()))
        state.SkipWithError("cannot empty the bank");
}

// The import after the go-ahead: the file read again and written into the
// bank. Its preview, which the administrator looks at first, is timed apart.
void timeImport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        emptyBank(state);
        store::RecordStore store(g_workDir);
        const interchange::Preview preview =
            interchange::previewImport(store, kBank, g_csv, interchange::Format::Csv);
        state.ResumeTiming();
        const interchange::ImportOutcome outcome = interchange::importFile(store, preview, {});
        if (!outcome.imported)
            state.SkipWithError(outcome.reasons.empty() ? "not imported"
                                                        : outcome.reasons.front().c_str());
    }
}

void timePreview(benchmark::State& state) {
    for (auto _ : state) {
        store::RecordStore store(g_workDir);
        const interchange::Preview preview =
            interchange::previewImport(store, kBank, g_csv, interchange::Format::Csv);
        if (preview.errorCount > 0)
            state.SkipWithError(preview.errors.front().toString().c_str());
    }
}

// The copy of the bank the import made.
void plainCopy(benchmark::State& state) {
    const auto from = store::RecordStore(g_workDir).tablePath(kBank);
    const auto to = g_workDir / "plain-copy.db";
    for (auto _ : state)
        bench::plainFileCopy(from, to);
    std::filesystem::remove(to);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const bench::Command line = command();
    if (const auto ended = bench::startRun(line, argc, argv))
        return *ended;
    const bench::ScratchDir scratch(g_options.dir, kProgram);
    if (!scratch.valid())
        return bench::refuse(line, bench::flag(bench::kDirOption) + ": " + scratch.error());
    g_workDir = scratch.path();

    std::string error;
    if (!makeTables() || !writeFiles(error)) {
        std::fprintf(stderr, "%.*s: cannot build the file: %s\n", static_cast<int>(kProgram.size()),
                     kProgram.data(), error.c_str());
        return 1;
    }
    // The copy runs last, on the bank the last import left.
    const std::pair<const char*, void (*)(benchmark::State&)> measures[] = {
        {kImportLabel, timeImport},
        {kPreviewLabel, timePreview},
        {bench::kFileCopyLabel.data(), plainCopy}};
    for (const auto& [label, run] : measures) {
        benchmark::RegisterBenchmark(label, run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(g_options.repetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    }
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::error_code sizeError;
    const auto size =
        std::filesystem::file_size(store::RecordStore(g_workDir).tablePath(kBank), sizeError);
    std::printf("\nfile: %d questions, %.0f%% with a PNG of %.0f KB; bank made: %.0f MB\n",
                g_options.count, kPictureShare * 100, static_cast<double>(g_pictureBytes) / 1e3,
                sizeError ? 0.0 : static_cast<double>(size) / 1e6);
    std::printf("%-20s %10s %10s %8s\n", "measure", "median ms", "x copy", "<= 2x");
    const auto copy = collector.median(std::string(bench::kFileCopyLabel));
    bool within = true;
    for (const auto& [label, run] : measures) {
        const auto ms = collector.median(label);
        const auto times = bench::ratio(ms, copy);
        const bool targeted = std::string_view(label) == kImportLabel;
        const bool ok = !times || *times <= kTargetRatio;
        within = within && (ok || !targeted);
        std::printf("%-20s %s %s %8s\n", label, bench::cell(ms, 10, 1).c_str(),
                    bench::cell(times, 10, 2).c_str(),
                    targeted && times ? (ok ? "yes" : "NO") : "-");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return within ? 0 : 3;
}
