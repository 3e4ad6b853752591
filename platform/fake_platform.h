// Fakes of every platform service, for tests. Each records what the code
// under test asked of it and answers from a script the test fills in before.
// Nothing here shows a window, makes a sound, touches the keyboard or starts a
// program.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Answers from a queue the test fills with answerNext(). With the queue
// empty a box answers its affirmative button (OK or Yes), as a user who just
// presses Enter would, so that tests need to script only the refusals. An
// answer the box does not offer is still returned as queued, so a script in
// the wrong order sends the code under test down the wrong branch visibly.
class FakeMessageBoxes final : public MessageBoxes {
public:
    Answer show(QWidget* parent, const Message& message) override;

    void answerNext(Answer answer) { m_answers.push_back(answer); }
    // Every box shown, oldest first.
    const std::vector<Message>& shown() const { return m_shown; }
    // Answers queued and not used yet.
    std::size_t pendingAnswers() const { return m_answers.size(); }
    void clearShown() { m_shown.clear(); }

private:
    std::deque<Answer> m_answers;
    std::vector<Message> m_shown;
};

// Answers from a queue the test fills with answerNext(); nullopt stands for
// Cancel. With the queue empty a box is confirmed unchanged: it answers its
// initial text read as an integer (0 when it is not one), as the real box does.
class FakeInputBox final : public InputBox {
public:
    std::optional<int> askInteger(QWidget* parent, const InputRequest& request) override;

    void answerNext(std::optional<int> answer) { m_answers.push_back(answer); }
    // Every box shown, oldest first.
    const std::vector<InputRequest>& shown() const { return m_shown; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

private:
    std::deque<std::optional<int>> m_answers;
    std::vector<InputRequest> m_shown;
};

// Answers from a queue of paths the test fills with chooseNext(); "" stands
// for Cancel, and so does an empty queue.
class FakeFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const OpenFileRequest& request) override;
    // Answers from the same queue as openFile, and is recorded among shown().
    QString saveFile(QWidget* parent, const OpenFileRequest& request) override;

    void chooseNext(const QString& path) { m_answers.push_back(path); }
    // Every dialog shown, oldest first.
    const std::vector<OpenFileRequest>& shown() const { return m_shown; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

private:
    std::deque<QString> m_answers;
    std::vector<OpenFileRequest> m_shown;
};

// Records every sound played, whether the file exists or not, and every
// stop. A sound plays until the test ends it with finishPlaying(), another
// sound cuts it off or it is stopped.
class FakeSound final : public Sound {
public:
    SoundId play(const QString& path) override;
    SoundId playPcm(const PcmSound& sound) override;
    void stop(SoundId id) override;

    // Paths in the order they were played.
    const std::vector<QString>& played() const { return m_played; }
    // Audio in memory, in the order it was played.
    const std::vector<PcmSound>& pcmPlayed() const { return m_pcmPlayed; }
    // The identifiers passed to stop(), oldest first.
    const std::vector<SoundId>& stopped() const { return m_stopped; }
    // The sound playing now; 0 when none.
    SoundId playing() const { return m_playing; }
    // Ends the playing sound by itself (finished() is emitted at once);
    // false when none plays.
    bool finishPlaying();
    void clearPlayed() { m_played.clear(); }

private:
    SoundId start();

    std::vector<QString> m_played;
    std::vector<PcmSound> m_pcmPlayed;
    std::vector<SoundId> m_stopped;
    SoundId m_playing = 0;
    SoundId m_lastId = 0;
};

// Records every text read and every stop; reads nothing aloud.
class FakeSpeech final : public Speech {
public:
    void say(const QString& text) override;
    void stop() override;

    // Texts in the order they were read.
    const std::vector<QString>& spoken() const { return m_spoken; }
    // Whether a reading was started and has not been stopped since.
    bool isSpeaking() const { return m_speaking; }
    int stops() const { return m_stops; }
    void clearSpoken() { m_spoken.clear(); }

private:
    std::vector<QString> m_spoken;
    bool m_speaking = false;
    int m_stops = 0;
};

// Registers every code it is given (except those the test refuses) and
// hands out identifiers 1, 2, 3, ... like the real ones, refusing a key that
// is already registered. The test "presses" a hotkey with press() or
// pressKey(); activated() is emitted at once, before the call returns.
class FakeHotkeys final : public Hotkeys {
    Q_OBJECT

public:
    int registerHotkey(int virtualKey) override;
    bool unregisterHotkey(int id) override;

    // Makes registration of `virtualKey` fail, as if another program held it.
    void refuse(int virtualKey) { m_refused.push_back(virtualKey); }
    // Codes registered and not released, in registration order.
    std::vector<int> registeredKeys() const;
    // Identifier of the registered key `virtualKey`; kNoHotkey if none.
    int idOf(int virtualKey) const;
    // Emits activated(id) if `id` is registered; returns whether it did.
    bool press(int id);
    // Presses the hotkey registered for `virtualKey`; false if there is none.
    bool pressKey(int virtualKey) { return press(idOf(virtualKey)); }

private:
    struct Registration {
        int id;
        int virtualKey;
    };
    std::vector<Registration> m_registered;
    std::vector<int> m_refused;
    int m_nextId = 1;
};

// A Num Lock the test sets, counting the toggles the code under test makes.
class FakeNumLock final : public NumLock {
public:
    bool isOn() const override { return m_on; }
    void toggle() override {
        m_on = !m_on;
        ++m_toggles;
    }

    void setOn(bool on) { m_on = on; }
    int toggles() const { return m_toggles; }

private:
    bool m_on = false;
    int m_toggles = 0;
};

// Records every start; each succeeds unless the test says otherwise.
class FakeProgramLauncher final : public ProgramLauncher {
public:
    bool start(const QString& name) override;

    // What start() returns from now on.
    void setResult(bool started) { m_result = started; }
    // Names passed to start(), oldest first, whether they started or not.
    const std::vector<QString>& started() const { return m_started; }

private:
    bool m_result = true;
    std::vector<QString> m_started;
};

// Directories the test sets and files held in memory. Paths are taken as
// written; a relative one is joined to the fake working directory. Changing
// the working directory succeeds for any non-empty path. The installation is
// the portable one of the program directory unless the test sets another.
class FakeDirectories final : public Directories {
public:
    static inline const QString kDefaultProgramDir = QStringLiteral("/opt/examsuite");

    QString programDir() const override { return m_programDir; }
    const Installation& installation() const override;
    QString workingDir() const override { return m_workingDir; }
    bool setWorkingDir(const QString& dir) override;
    std::optional<QByteArray> readFile(const QString& path) const override;

    void setProgramDir(const QString& dir) { m_programDir = dir; }
    void setInstallation(const Installation& installation) { m_installation = installation; }
    // Makes `path` readable with `content`.
    void addFile(const QString& path, const QByteArray& content);

private:
    QString absolute(const QString& path) const;

    QString m_programDir = kDefaultProgramDir;
    std::optional<Installation> m_installation;
    mutable Installation m_portable;
    QString m_workingDir = kDefaultProgramDir;
    QHash<QString, QByteArray> m_files;
};

// A clock that stands still until the test sets or advances it. It starts at
// kDefaultStart, a Monday morning.
class FakeClock final : public Clock {
public:
    static inline const QDateTime kDefaultStart{QDate(2024, 3, 4), QTime(8, 30)};

    QDateTime now() const override { return m_now; }

    void set(const QDateTime& now) { m_now = now; }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

private:
    QDateTime m_now = kDefaultStart;
};

// Gives queued values first (the test fills them with queue(), and a queued
// value is returned as it is, even outside the range asked for), then values
// from a fixed-seed generator, so that a test run always draws the same.
// seedFromClock() restarts from the fixed seed, not from the time.
class FakeRandom final : public Random {
public:
    static constexpr std::uint32_t kDefaultSeed = 1;

    void seed(std::uint32_t seed) override { m_engine.seed(seed); }
    void seedFromClock() override;
    int between(int low, int high) override;

    void queue(int value) { m_queued.push_back(value); }
    int seedFromClockCalls() const { return m_clockSeeds; }

private:
    std::deque<int> m_queued;
    std::mt19937 m_engine{kDefaultSeed};
    int m_clockSeeds = 0;
};

// One fake of each service, scripted through the typed members.
struct FakePlatform {
    FakeMessageBoxes messageBoxes;
    FakeInputBox inputBox;
    FakeFileChooser fileChooser;
    FakeSound sound;
    FakeHotkeys hotkeys;
    FakeNumLock numLock;
    FakeProgramLauncher programs;
    FakeDirectories directories;
    FakeClock clock;
    FakeRandom random;
    FakeSpeech speech;

    // The services to give a window.
    Platform platform();
};

}  // namespace platform
