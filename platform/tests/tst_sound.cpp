// Sound playback must never hold up the program, and must play what it can. Built twice: as
// platform_sound_test it runs wherever it is started (on the test machines:
// no audio output at all), as platform_sound_pulse_test it starts a
// PulseAudio server of its own with a null output, so that the sounds are
// really played and a stuck decoder or output would show.
#include <sys/prctl.h>
#include <unistd.h>
#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <memory>

#include "platform/qt_sound.h"
#include "platform/tests/wav_builder.h"
#include "platform/wav_file.h"

namespace {

// A call that takes longer than this has blocked on something.
constexpr qint64 kPromptMs = 500;
// Time the audio thread gets to handle a request.
constexpr int kSettleMs = 3000;
constexpr int kToneMs = 300;
// The output may tell the end of a short sound as late as its buffer is long:
// two seconds by PulseAudio's defaults.
constexpr int kOutputBufferMs = 2000;
constexpr int kToneFrames = platform::test::kToneRate * kToneMs / 1000;

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The tone in an encoding of libsndfile.
bool writeTone(const QString& path, int format) {
    using platform::test::kToneRate;
    return platform::test::writeSndfile(path, platform::test::toneFrames(kToneFrames, 1, kToneRate),
                                        1, kToneRate, format);
}

// What the process writes to standard error while this lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        if (m_file.open()) {
            m_saved = dup(STDERR_FILENO);
            dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StderrCapture() {
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool isCapturing() const { return m_saved >= 0; }

    QList<QByteArray> linesWith(const QString& text) {
        QList<QByteArray> lines;
        QFile written(m_file.fileName());
        if (written.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : written.readAll().split('\n')) {
                if (line.contains(text.toUtf8())) {
                    lines.append(line);
                }
            }
        }
        return lines;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

public:
    // With `needsOutput` the run fails unless the machine has an audio output.
    explicit SoundTest(bool needsOutput) : m_needsOutput(needsOutput) {}

private slots:
    void initTestCase() {
        m_withOutput = !QMediaDevices::defaultAudioOutput().isNull();
        QVERIFY(m_withOutput || !m_needsOutput);
        QVERIFY(m_dir.isValid());
        const QByteArray tone = platform::test::toneWav(kToneMs);
        QVERIFY(writeFile(m_dir.filePath("yes.wav"), tone));
        QVERIFY(writeFile(m_dir.filePath("no.wav"), platform::test::toneWav(kToneMs)));
        QVERIFY(writeFile(m_dir.filePath("cut.wav"), tone.left(tone.size() / 2)));
        QVERIFY(writeFile(m_dir.filePath("bad.wav"), platform::test::kNotAWav));
        QVERIFY(writeFile(m_dir.filePath("empty.wav"), {}));
        QVERIFY(writeTone(m_dir.filePath("pcm24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        QVERIFY(writeTone(m_dir.filePath("ulaw.wav"), SF_FORMAT_WAV | SF_FORMAT_ULAW));
        QVERIFY(writeTone(m_dir.filePath("adpcm.wav"), SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM));

        // Files of their own for the notes on standard error, which are said
        // once for the life of the process.
        QVERIFY(QDir(m_dir.path()).mkpath("once/folder.wav"));
        QVERIFY(writeFile(m_dir.filePath("once/bad.wav"), platform::test::kNotAWav));
        QVERIFY(writeFile(m_dir.filePath("once/empty.wav"), {}));
        QVERIFY(writeTone(m_dir.filePath("once/aiff.wav"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
        QVERIFY(writeTone(m_dir.filePath("once/adpcm.wav"), SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM));
    }

    // Files that play nothing come first, so that a player left stuck by one
    // of them (as QSoundEffect is by an empty file) hangs a later row.
    void playReturnsPromptly_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("plays");
        QTest::newRow("a missing file") << QStringList{"missing.wav"} << false;
        QTest::newRow("a file that is not a WAV") << QStringList{"bad.wav"} << false;
        QTest::newRow("an empty file") << QStringList{"empty.wav"} << false;
        QTest::newRow("a directory") << QStringList{"."} << false;
        QTest::newRow("an empty path") << QStringList{""} << false;
        QTest::newRow("a cut-off WAV") << QStringList{"cut.wav"} << true;
        QTest::newRow("a 24-bit WAV") << QStringList{"pcm24.wav"} << true;
        QTest::newRow("a µ-law WAV") << QStringList{"ulaw.wav"} << true;
        QTest::newRow("an ADPCM WAV") << QStringList{"adpcm.wav"} << true;
        QTest::newRow("a small WAV") << QStringList{"yes.wav"} << true;
        QTest::newRow("the same WAV twice at once") << QStringList{"yes.wav", "yes.wav"} << true;
        QTest::newRow("a WAV cut off by another") << QStringList{"yes.wav", "no.wav"} << true;
        QTest::newRow("a WAV cut off by a missing file")
            << QStringList{"yes.wav", "missing.wav"} << false;
    }

    void playReturnsPromptly() {
        QFETCH(QStringList, files);
        QFETCH(bool, plays);
        QElapsedTimer timer;
        auto sound = std::make_unique<platform::QtSound>();
        for (const QString& file : files) {
            const QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
            timer.start();
            sound->play(path);
            QVERIFY2(timer.elapsed() < kPromptMs, qPrintable(QString::number(timer.elapsed())));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sound->isSettled(), kSettleMs);
        QCOMPARE(sound->isPlaying(), plays && m_withOutput);
        // Destroyed while a sound may still be playing.
        timer.start();
        sound.reset();
        QVERIFY2(timer.elapsed() < kPromptMs, qPrintable(QString::number(timer.elapsed())));
    }

    void unplayableFileIsNamedOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("named");
        QTest::newRow("a file that is not a WAV") << "once/bad.wav" << true;
        QTest::newRow("an empty file") << "once/empty.wav" << true;
        QTest::newRow("a directory") << "once/folder.wav" << true;
        QTest::newRow("a missing file") << "once/missing.wav" << true;
        QTest::newRow("a sound file of another kind") << "once/aiff.wav" << true;
        QTest::newRow("a WAV that plays is not named") << "once/adpcm.wav" << false;
    }

    // Played again and again, by one QtSound and by others.
    void unplayableFileIsNamedOnce() {
        QFETCH(QString, file);
        QFETCH(bool, named);
        const QString path = m_dir.filePath(file);
        StderrCapture capture;
        QVERIFY(capture.isCapturing());
        for (int i = 0; i < 3; ++i) {
            platform::QtSound sound;
            sound.play(path);
            sound.play(path);
            QTRY_VERIFY_WITH_TIMEOUT(sound.isSettled(), kSettleMs);
        }
        const QList<QByteArray> lines = capture.linesWith(path);
        QCOMPARE(lines.size(), named ? 1 : 0);
        if (named) {
            const QString reason = platform::readWav(path).error;
            QVERIFY(!reason.isEmpty());
            QVERIFY2(lines.front().contains(reason.toUtf8()), lines.front().constData());
        }
    }

    void audioInMemoryPlaysLikeAFile_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("plays");
        QTest::newRow("a tone") << platform::test::kToneRate << kToneFrames << true;
        QTest::newRow("no samples") << platform::test::kToneRate << 0 << false;
        QTest::newRow("no sample rate") << 0 << kToneFrames << false;
    }

    void audioInMemoryPlaysLikeAFile() {
        QFETCH(int, rate);
        QFETCH(int, frames);
        QFETCH(bool, plays);
        platform::QtSound sound;
        QElapsedTimer timer;
        timer.start();
        sound.playPcm({rate, platform::test::toneFrames(frames, 1, platform::test::kToneRate)});
        QVERIFY2(timer.elapsed() < kPromptMs, qPrintable(QString::number(timer.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(sound.isSettled(), kSettleMs);
        QCOMPARE(sound.isPlaying(), plays && m_withOutput);
    }

    // Steps: a file to play, "pcm" for the tone in memory, "stop N" for the
    // N-th sound started (from 1). The sounds that end, by the same numbers.
    void eachSoundThatEndsByItselfIsToldOnce_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("endedWithOutput");
        QTest::addColumn<QList<int>>("endedWithoutOutput");
        QTest::newRow("a WAV played to its end")
            << QStringList{"yes.wav"} << QList<int>{1} << QList<int>{1};
        QTest::newRow("audio in memory played to its end")
            << QStringList{"pcm"} << QList<int>{1} << QList<int>{1};
        QTest::newRow("a file that plays nothing ends at once")
            << QStringList{"missing.wav"} << QList<int>{1} << QList<int>{1};
        // Without an output each sound is over before the next one comes.
        QTest::newRow("a sound cut off by another ends only as the other")
            << QStringList{"yes.wav", "pcm"} << QList<int>{2} << QList<int>{1, 2};
        QTest::newRow("a sound stopped while it plays does not end")
            << QStringList{"yes.wav", "stop 1"} << QList<int>{} << QList<int>{1};
        QTest::newRow("stopping a sound cut off already leaves the next one playing")
            << QStringList{"yes.wav", "no.wav", "stop 1"} << QList<int>{2} << QList<int>{1, 2};
    }

    void eachSoundThatEndsByItselfIsToldOnce() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, endedWithOutput);
        QFETCH(QList<int>, endedWithoutOutput);
        platform::QtSound sound;
        QList<platform::SoundId> ids;
        QList<int> ended;
        connect(&sound, &platform::Sound::finished, this,
                [&](platform::SoundId id) { ended.append(static_cast<int>(ids.indexOf(id)) + 1); });
        const platform::PcmSound tone{
            platform::test::kToneRate,
            platform::test::toneFrames(kToneFrames, 1, platform::test::kToneRate)};
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("stop ")))
                sound.stop(ids.at(step.mid(5).toInt() - 1));
            else if (step == QStringLiteral("pcm"))
                ids.append(sound.playPcm(tone));
            else
                ids.append(sound.play(m_dir.filePath(step)));
        }
        const QList<int> expected = m_withOutput ? endedWithOutput : endedWithoutOutput;
        QTRY_COMPARE_WITH_TIMEOUT(ended, expected, kToneMs + kOutputBufferMs + kPromptMs);
        // Nothing more comes, also for a sound stopped in the middle.
        QTest::qWait(kToneMs + kPromptMs);
        QCOMPARE(ended, expected);
    }

    void soundEndsByItself() {
        if (!m_withOutput) {
            QSKIP("no audio output here");
        }
        platform::QtSound sound;
        sound.play(m_dir.filePath("yes.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(sound.isSettled(), kSettleMs);
        QVERIFY(sound.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!sound.isPlaying(), kToneMs + kOutputBufferMs + kPromptMs);
    }

private:
    QTemporaryDir m_dir;
    bool m_needsOutput;
    bool m_withOutput = false;
};

#ifdef PLATFORM_TEST_OWN_PULSE

namespace {

// Exit code that CTest counts as skipped.
constexpr int kSkipped = 77;

// A PulseAudio server with one null output, private to this test run: its
// own runtime directory and socket, nothing from the user's session.
class PulseServer {
public:
    ~PulseServer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(3000);
        }
    }

    // The server address for PULSE_SERVER, or "" when it did not come up.
    QByteArray start() {
        if (!m_dir.isValid()) {
            return {};
        }
        const QString socket = m_dir.filePath("native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path());
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        env.insert("PULSE_RUNTIME_PATH", m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // The server goes with the test, even when the test is killed.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start("pulseaudio",
                        {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--disallow-exit", "--load=module-null-sink",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        if (!m_process.waitForStarted(3000)) {
            return {};
        }
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i) {
            QTest::qSleep(50);
        }
        return QFile::exists(socket) ? ("unix:" + socket).toUtf8() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt connects to the sound server on the first use of QMediaDevices, so
    // PULSE_SERVER still takes effect here.
    PulseServer pulse;
    const QByteArray server = pulse.start();
    if (server.isEmpty()) {
        std::fprintf(stderr, "PulseAudio could not be started (package pulseaudio); skipped\n");
        return kSkipped;
    }
    qputenv("PULSE_SERVER", server);
    SoundTest test(true);
    return QTest::qExec(&test, argc, argv);
}

#else

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SoundTest test(false);
    return QTest::qExec(&test, argc, argv);
}

#endif

#include "tst_sound.moc"
