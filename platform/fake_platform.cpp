/*
 * Scripted fakes pop their next answer from a queue with takeFront and fall back to a default when
 * the queue is empty, while every call is recorded for the test to read back. FakeSound tracks one
 * playing identifier and FakeHotkeys a list of id/key registrations. FakeDirectories resolves
 * every path against its fake working directory before looking it up in memory.
 */
#include "platform/fake_platform.h"

#include <QDir>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Removes and returns the oldest queued item; on an empty queue it returns nullopt, which callers
// turn into their default answer.
template <class T>
std::optional<T> takeFront(std::deque<T>& queue) {
    if (queue.empty()) {
        return std::nullopt;
    }
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

Answer FakeMessageBoxes::show(QWidget*, const Message& message) {
    m_shown.push_back(message);
    // With no queued answer, the box's affirmative button is taken: Ok for OkCancel, Yes for
    // YesNo.
    return takeFront(m_answers).value_or(affirmativeAnswer(message.buttons));
}

std::optional<int> FakeInputBox::askInteger(QWidget*, const InputRequest& request) {
    m_shown.push_back(request);
    if (auto answer = takeFront(m_answers)) {
        return *answer;
    }
    // toInt yields 0 when the text is not an integer, so "x" answers 0 and " 7 " answers 7.
    return request.initialText.trimmed().toInt();
}

QString FakeFileChooser::openFile(QWidget*, const OpenFileRequest& request) {
    m_shown.push_back(request);
    return takeFront(m_answers).value_or(QString());
}

QString FakeFileChooser::saveFile(QWidget* parent, const OpenFileRequest& request) {
    // Shares openFile's queue and record, so a test scripts open and save dialogs as one sequence.
    return openFile(parent, request);
}

SoundId FakeSound::play(const QString& path) {
    m_played.push_back(path);
    return start();
}

SoundId FakeSound::playPcm(const PcmSound& sound) {
    m_pcmPlayed.push_back(sound);
    return start();
}

void FakeSound::stop(SoundId id) {
    m_stopped.push_back(id);
    // Stopping a sound that another has already cut off is recorded but leaves the current one
    // playing.
    if (id == m_playing)
        m_playing = 0;
}

bool FakeSound::finishPlaying() {
    // Cleared before emitting, so a slot that asks playing() sees no sound.
    const SoundId ended = std::exchange(m_playing, 0);
    if (ended == 0)
        return false;
    emit finished(ended);
    return true;
}

SoundId FakeSound::start() {
    // Identifiers start at 1 and are never reused, so 0 can mean none. A new sound replaces the
    // playing one without finished() being emitted for it.
    m_playing = ++m_lastId;
    return m_playing;
}

void FakeSpeech::say(const QString& text) {
    m_spoken.push_back(text);
    m_speaking = true;
}

void FakeSpeech::stop() {
    ++m_stops;
    m_speaking = false;
}

int FakeHotkeys::registerHotkey(int virtualKey) {
    const bool refused =
        std::find(m_refused.begin(), m_refused.end(), virtualKey) != m_refused.end();
    // A key that is already registered is refused as well, so each key has at most one id.
    if (refused || idOf(virtualKey) != kNoHotkey) {
        return kNoHotkey;
    }
    const int id = m_nextId++;
    m_registered.push_back({id, virtualKey});
    return id;
}

bool FakeHotkeys::unregisterHotkey(int id) {
    return std::erase_if(m_registered, [id](const Registration& r) { return r.id == id; }) > 0;
}

std::vector<int> FakeHotkeys::registeredKeys() const {
    std::vector<int> keys;
    for (const Registration& r : m_registered) {
        keys.push_back(r.virtualKey);
    }
    return keys;
}

int FakeHotkeys::idOf(int virtualKey) const {
    for (const Registration& r : m_registered) {
        if (r.virtualKey == virtualKey) {
            return r.id;
        }
    }
    return kNoHotkey;
}

bool FakeHotkeys::press(int id) {
    const bool registered = std::any_of(m_registered.begin(), m_registered.end(),
                                        [id](const Registration& r) { return r.id == id; });
    if (registered) {
        emit activated(id);
    }
    return registered;
}

bool FakeProgramLauncher::start(const QString& name) {
    m_started.push_back(name);
    return m_result;
}

const Installation& FakeDirectories::installation() const {
    if (m_installation)
        return *m_installation;
    // Rebuilt on every call from the current program directory, so a later setProgramDir shows up.
    // The member is mutable because this const getter returns a reference to it.
    m_portable = Installation::portable(m_programDir.toStdString());
    return m_portable;
}

bool FakeDirectories::setWorkingDir(const QString& dir) {
    if (dir.isEmpty()) {
        return false;
    }
    m_workingDir = absolute(dir);
    return true;
}

std::optional<QByteArray> FakeDirectories::readFile(const QString& path) const {
    const auto found = m_files.constFind(absolute(path));
    if (found == m_files.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void FakeDirectories::addFile(const QString& path, const QByteArray& content) {
    m_files.insert(absolute(path), content);
}

QString FakeDirectories::absolute(const QString& path) const {
    // cleanPath removes . and .. segments, so "../data/./pic.bmp" from /data becomes
    // /data/pic.bmp, the same key that addFile stored.
    return QDir::cleanPath(QDir(m_workingDir).absoluteFilePath(path));
}

void FakeRandom::seedFromClock() {
    // Reseeds with the fixed seed, so any two fakes seeded this way draw the same sequence.
    m_engine.seed(kDefaultSeed);
    ++m_clockSeeds;
}

int FakeRandom::between(int low, int high) {
    if (auto queued = takeFront(m_queued)) {
        return *queued;
    }
    // Reversed bounds are swapped because uniform_int_distribution requires low <= high.
    if (low > high) {
        std::swap(low, high);
    }
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

Platform FakePlatform::platform() {
    return {messageBoxes, inputBox,    fileChooser, sound,  hotkeys, numLock,
            programs,     directories, clock,       random, speech};
}

}  // namespace platform
