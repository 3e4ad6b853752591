#include "platform/espeak_speech.h"

#include <QThread>
#include <atomic>

#include "platform/mandarin_voice.h"
#include "platform/service_thread.h"

namespace platform {

namespace {
constexpr char kSpeechThread[] = "platform speech";
}  // namespace

// Shared by an EspeakSpeech and its Synthesizer in the speech thread.
struct EspeakSpeech::State {
    // The reading still wanted; a synthesis of any other gives up.
    std::atomic<std::uint64_t> wanted{0};
    std::atomic<int> requested{0};
    std::atomic<int> handled{0};
};

class EspeakSpeech::Synthesizer final : public QObject {
    Q_OBJECT

public:
    explicit Synthesizer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    void synthesize(const QByteArray& text, std::uint64_t reading) {
        const auto dropped = [this, reading] { return m_state->wanted != reading; };
        PcmSound audio;
        // A reading replaced meanwhile is not synthesised; one replaced while
        // it is synthesised is finished and dropped (mandarin_voice.h).
        if (!dropped())
            audio = mandarin::synthesize(text.toStdString());
        ++m_state->handled;
        if (!audio.samples.empty() && !dropped())
            emit synthesized(reading, audio);
    }

signals:
    void synthesized(std::uint64_t reading, const platform::PcmSound& audio);

private:
    std::shared_ptr<State> m_state;
};

EspeakSpeech::EspeakSpeech(Sound& sound)
    : m_sound(sound), m_state(std::make_shared<State>()), m_synthesizer(new Synthesizer(m_state)) {
    m_synthesizer->moveToThread(serviceThread(kSpeechThread));
    // Queued into this thread; gone with this object.
    connect(m_synthesizer, &Synthesizer::synthesized, this, &EspeakSpeech::onSynthesized);
}

EspeakSpeech::~EspeakSpeech() {
    stop();
    m_synthesizer->deleteLater();
}

void EspeakSpeech::say(const QString& text) {
    stop();
    if (text.trimmed().isEmpty())
        return;
    const std::uint64_t reading = m_reading;
    ++m_state->requested;
    QMetaObject::invokeMethod(
        m_synthesizer,
        [synthesizer = m_synthesizer, text = text.toUtf8(), reading] {
            synthesizer->synthesize(text, reading);
        },
        Qt::QueuedConnection);
}

void EspeakSpeech::stop() {
    m_state->wanted = ++m_reading;
    if (const SoundId playing = std::exchange(m_playing, 0))
        m_sound.stop(playing);
}

bool EspeakSpeech::isSettled() const {
    return m_state->handled == m_state->requested;
}

void EspeakSpeech::onSynthesized(std::uint64_t reading, const PcmSound& audio) {
    // Stopped, or replaced by another reading, since it was asked for.
    if (reading != m_reading)
        return;
    m_playing = m_sound.playPcm(audio);
}

}  // namespace platform

#include "espeak_speech.moc"
