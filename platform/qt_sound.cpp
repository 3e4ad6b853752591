#include "platform/qt_sound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <atomic>
#include <cstdio>

#include "platform/wav_file.h"

namespace platform {

// Shared by a QtSound and its Player in the audio thread.
struct QtSound::State {
    std::atomic<int> requested{0};
    std::atomic<int> handled{0};
    std::atomic<bool> playing{false};
};

namespace {

// How long the program's exit waits for the audio thread. A thread stuck in
// the sound server after that is left behind rather than holding up the exit.
constexpr int kShutdownWaitMs = 1000;

QThread* g_audioThread = nullptr;

// A school that replaces a sound with a file we cannot decode would otherwise
// hear silence and never learn why. Said once per file: the same sound is
// played on every answer.
void reportUnplayable(const QString& path, const QString& reason) {
    static QMutex mutex;
    static QSet<QString> reported;
    const QString file = QFileInfo(path).absoluteFilePath();
    const QMutexLocker lock(&mutex);
    if (reported.contains(file)) {
        return;
    }
    reported.insert(file);
    std::fprintf(stderr, "sound \"%s\" cannot be played: %s\n", qUtf8Printable(file),
                 qUtf8Printable(reason));
}

void stopAudioThread() {
    if (g_audioThread == nullptr) {
        return;
    }
    g_audioThread->quit();
    if (g_audioThread->wait(kShutdownWaitMs)) {
        delete g_audioThread;
    }
    g_audioThread = nullptr;
}

QThread* audioThread() {
    if (g_audioThread == nullptr) {
        g_audioThread = new QThread;
        g_audioThread->setObjectName(QStringLiteral("platform sound"));
        g_audioThread->start();
        qAddPostRoutine(stopAudioThread);
    }
    return g_audioThread;
}

}  // namespace

// Plays one sound at a time. Lives in the audio thread; every member runs there.
class QtSound::Player final : public QObject {
public:
    explicit Player(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~Player() override { stop(); }

    void play(const QString& path) {
        stop();
        start(path);
        ++m_state->handled;
    }

private:
    void start(const QString& path) {
        const WavResult read = readWav(path);
        if (!read.sound) {
            reportUnplayable(path, read.error);
            return;
        }
        const WavSound& wav = *read.sound;
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull() || !output.isFormatSupported(wav.format)) {
            return;
        }

        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(wav.samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(output, wav.format);
        QAudioSink* sink = m_sink.get();
        connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            m_state->playing = state == QAudio::ActiveState;
            // Idle means the buffer has run dry: the sound is over, and
            // stopping gives the output stream back to the sound server.
            if (state == QAudio::IdleState) {
                sink->stop();
            }
        });
        sink->start(m_buffer.get());
        m_state->playing = sink->state() == QAudio::ActiveState;
    }

    void stop() {
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
        }
        m_sink.reset();
        m_buffer.reset();
        m_state->playing = false;
    }

    std::shared_ptr<State> m_state;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

QtSound::QtSound() : m_state(std::make_shared<State>()), m_player(new Player(m_state)) {
    m_player->moveToThread(audioThread());
}

QtSound::~QtSound() {
    // Deleted in the audio thread, which stops the sound there.
    m_player->deleteLater();
}

void QtSound::play(const QString& path) {
    ++m_state->requested;
    QMetaObject::invokeMethod(
        m_player, [player = m_player, path] { player->play(path); }, Qt::QueuedConnection);
}

bool QtSound::isSettled() const {
    return m_state->handled == m_state->requested;
}

bool QtSound::isPlaying() const {
    return m_state->playing;
}

}  // namespace platform
