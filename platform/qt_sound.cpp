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

#include "platform/service_thread.h"
#include "platform/wav_file.h"

namespace platform {

// Shared by a QtSound and its Player in the audio thread.
struct QtSound::State {
    std::atomic<int> requested{0};
    std::atomic<int> handled{0};
    std::atomic<bool> playing{false};
};

namespace {

constexpr char kAudioThread[] = "platform sound";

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

WavSound pcmAsWav(const PcmSound& pcm) {
    WavSound sound;
    sound.format.setSampleRate(pcm.sampleRate);
    sound.format.setChannelCount(1);
    sound.format.setSampleFormat(QAudioFormat::Int16);
    sound.samples = QByteArray(reinterpret_cast<const char*>(pcm.samples.data()),
                               static_cast<qsizetype>(pcm.samples.size() * sizeof(std::int16_t)));
    return sound;
}

}  // namespace

// Plays one sound at a time. Lives in the audio thread; every member runs there.
class QtSound::Player final : public QObject {
    Q_OBJECT

public:
    explicit Player(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~Player() override { stopPlaying(); }

    void playFile(const QString& path, SoundId id) {
        stopPlaying();
        const WavResult read = readWav(path);
        if (!read.sound)
            reportUnplayable(path, read.error);
        start(read.sound, id);
    }

    void playPcm(const PcmSound& pcm, SoundId id) {
        stopPlaying();
        std::optional<WavSound> sound;
        if (pcm.sampleRate > 0 && !pcm.samples.empty())
            sound = pcmAsWav(pcm);
        start(sound, id);
    }

    void stop(SoundId id) {
        if (id == m_current)
            stopPlaying();
    }

signals:
    // Sound `id` ended by itself or plays nothing.
    void ended(platform::SoundId id);

private:
    void start(const std::optional<WavSound>& sound, SoundId id) {
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (!sound || output.isNull() || !output.isFormatSupported(sound->format)) {
            // Over at once: whoever waits for its end goes on.
            emit ended(id);
            return;
        }
        m_current = id;
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(sound->samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(output, sound->format);
        QAudioSink* sink = m_sink.get();
        connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            m_state->playing = state == QAudio::ActiveState;
            // Idle means the buffer has run dry: the sound is over, and
            // stopping gives the output stream back to the sound server.
            if (state == QAudio::IdleState) {
                sink->stop();
                endCurrent();
            } else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
                endCurrent();  // the output went away
            }
        });
        sink->start(m_buffer.get());
        m_state->playing = sink->state() == QAudio::ActiveState;
        if (sink->state() == QAudio::StoppedState)
            endCurrent();  // the output refused the stream
    }

    // Once per sound, however its end is seen.
    void endCurrent() {
        if (const SoundId id = std::exchange(m_current, 0))
            emit ended(id);
    }

    void stopPlaying() {
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
        }
        m_sink.reset();
        m_buffer.reset();
        m_current = 0;
        m_state->playing = false;
    }

    std::shared_ptr<State> m_state;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    SoundId m_current = 0;
};

QtSound::QtSound() : m_state(std::make_shared<State>()), m_player(new Player(m_state)) {
    m_player->moveToThread(serviceThread(kAudioThread));
    // Queued into this thread; gone with this object.
    connect(m_player, &Player::ended, this, [this](SoundId id) { emit finished(id); });
}

QtSound::~QtSound() {
    // Deleted in the audio thread, which stops the sound there.
    m_player->deleteLater();
}

SoundId QtSound::post(std::function<void(Player&, SoundId)> request) {
    const SoundId id = ++m_lastId;
    ++m_state->requested;
    QMetaObject::invokeMethod(
        m_player,
        [player = m_player, state = m_state, request = std::move(request), id] {
            request(*player, id);
            ++state->handled;
        },
        Qt::QueuedConnection);
    return id;
}

SoundId QtSound::play(const QString& path) {
    return post([path](Player& player, SoundId id) { player.playFile(path, id); });
}

SoundId QtSound::playPcm(const PcmSound& sound) {
    return post([sound](Player& player, SoundId id) { player.playPcm(sound, id); });
}

void QtSound::stop(SoundId id) {
    post([id](Player& player, SoundId) { player.stop(id); });
}

bool QtSound::isSettled() const {
    return m_state->handled == m_state->requested;
}

bool QtSound::isPlaying() const {
    return m_state->playing;
}

}  // namespace platform

#include "qt_sound.moc"
