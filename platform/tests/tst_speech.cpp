// Reading aloud through espeak-ng: the audio goes to the program's Sound,
// only the reading asked for last is heard, and nothing ever waits for an
// audio device.
#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/espeak_speech.h"
#include "platform/fake_platform.h"
#include "platform/mandarin_voice.h"
#include "platform/qt_sound.h"

namespace {

// A call that takes longer than this has blocked on something.
constexpr qint64 kPromptMs = 500;
// Time the speech and audio threads get to handle a request.
constexpr int kSettleMs = 5000;

const QString kGreeting = QStringLiteral("你好");
const QString kQuestion =
    QStringLiteral("机动车驾驶人初次申领驾驶证后的实习期是多长时间？A、6个月。B、12个月。");

// The voice varies its audio slightly from one synthesis to the next; the
// length tells which of the test's texts a sound reads (they differ tenfold).
bool reads(const platform::PcmSound& sound, const QString& text) {
    const platform::PcmSound expected = platform::mandarin::synthesize(text.toStdString());
    const double ratio = static_cast<double>(sound.samples.size()) /
                         static_cast<double>(std::max<std::size_t>(1, expected.samples.size()));
    return sound.sampleRate == expected.sampleRate && ratio > 0.8 && ratio < 1.25;
}

QStringList readingsOf(const std::vector<platform::PcmSound>& sounds) {
    QStringList texts;
    for (const platform::PcmSound& sound : sounds) {
        if (reads(sound, kGreeting))
            texts.append(kGreeting);
        else if (reads(sound, kQuestion))
            texts.append(kQuestion);
        else
            texts.append(QStringLiteral("%1 samples").arg(sound.samples.size()));
    }
    return texts;
}

}  // namespace

class SpeechTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::mandarin::load()); }

    void aReadingIsHandedToTheSoundAsItsAudio() {
        platform::FakeSound sound;
        platform::EspeakSpeech speech(sound);
        speech.say(kGreeting);
        QTRY_COMPARE_WITH_TIMEOUT(sound.pcmPlayed().size(), std::size_t{1}, kSettleMs);
        QCOMPARE(readingsOf(sound.pcmPlayed()), QStringList{kGreeting});
        QVERIFY(sound.played().empty());
    }

    // Steps: a text to say, or "stop". The texts whose audio is played.
    void onlyTheReadingAskedForLastIsHeard_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("a reading replaced while it is prepared")
            << QStringList{kQuestion, kGreeting} << QStringList{kGreeting};
        QTest::newRow("a reading stopped while it is prepared")
            << QStringList{kQuestion, "stop"} << QStringList{};
        QTest::newRow("a blank text reads nothing and cuts off the reading before")
            << QStringList{kQuestion, " \n "} << QStringList{};
        QTest::newRow("a reading after a stop")
            << QStringList{kQuestion, "stop", kGreeting} << QStringList{kGreeting};
    }

    void onlyTheReadingAskedForLastIsHeard() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, heard);
        platform::FakeSound sound;
        platform::EspeakSpeech speech(sound);
        for (const QString& step : steps) {
            if (step == QStringLiteral("stop"))
                speech.stop();
            else
                speech.say(step);
        }
        QTRY_VERIFY_WITH_TIMEOUT(speech.isSettled(), kSettleMs);
        // What the speech thread sent is delivered here.
        QTest::qWait(100);
        QCOMPARE(readingsOf(sound.pcmPlayed()), heard);
    }

    void stopStopsOnlyTheReadingsOwnSound() {
        platform::FakeSound sound;
        platform::EspeakSpeech speech(sound);
        speech.say(kGreeting);
        QTRY_VERIFY_WITH_TIMEOUT(sound.playing() != 0, kSettleMs);
        const platform::SoundId reading = sound.playing();
        speech.stop();
        QCOMPARE(sound.stopped(), std::vector<platform::SoundId>{reading});

        // A click that cut off the reading plays on.
        speech.say(kGreeting);
        QTRY_COMPARE_WITH_TIMEOUT(sound.pcmPlayed().size(), std::size_t{2}, kSettleMs);
        const platform::SoundId click = sound.play(QStringLiteral("di.wav"));
        speech.stop();
        QCOMPARE(sound.playing(), click);
    }

    // On the test machines there is no audio output at all.
    void readingNeverWaitsForTheAudioDevice() {
        platform::QtSound sound;
        auto speech = std::make_unique<platform::EspeakSpeech>(sound);
        QSignalSpy ended(&sound, &platform::Sound::finished);
        QElapsedTimer timer;
        timer.start();
        speech->say(kQuestion.repeated(20));
        speech->say(kQuestion);
        QVERIFY2(timer.elapsed() < kPromptMs, qPrintable(QString::number(timer.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(speech->isSettled(), kSettleMs);
        QTRY_VERIFY_WITH_TIMEOUT(sound.isSettled(), kSettleMs);
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            // Nothing to play it on: the reading is over at once.
            QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kSettleMs);
            QVERIFY(!sound.isPlaying());
        }
        timer.start();
        speech->say(kQuestion);
        speech.reset();
        QVERIFY2(timer.elapsed() < kPromptMs, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"
