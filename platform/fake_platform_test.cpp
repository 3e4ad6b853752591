/*
 * Unit tests of the fakes. Each test checks the scripted answers, the default once a queue runs
 * dry, and the records a test later reads back. Every test builds its own fake, so nothing carries
 * over between tests.
 */
#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the Qt types compared below.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// PrintTo sits in Qt's namespace so that GoogleTest finds it by argument-dependent lookup for
// QString.
QT_END_NAMESPACE

namespace platform {
namespace {

// The two queued answers are used first, whatever the buttons. After that each box answers its
// affirmative button, and a box given no buttons answers Ok.
TEST(FakeMessageBoxes, AnswersInQueueOrderThenTheAffirmativeButton) {
    FakeMessageBoxes boxes;
    boxes.answerNext(Answer::Cancel);
    boxes.answerNext(Answer::No);

    EXPECT_EQ(boxes.show(nullptr, {.text = "a", .buttons = Buttons::OkCancel}), Answer::Cancel);
    EXPECT_EQ(boxes.show(nullptr, {.text = "b", .buttons = Buttons::YesNo}), Answer::No);
    EXPECT_EQ(boxes.show(nullptr, {.text = "c", .buttons = Buttons::YesNo}), Answer::Yes);
    EXPECT_EQ(boxes.show(nullptr, {.text = "d", .buttons = Buttons::OkCancel}), Answer::Ok);
    EXPECT_EQ(boxes.show(nullptr, {.text = "e"}), Answer::Ok);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST(FakeMessageBoxes, RecordsEveryBoxAsShown) {
    FakeMessageBoxes boxes;
    const Message first{.text = "你想开始考试吗？", .buttons = Buttons::OkCancel};
    const Message second{
        .text = "二次输入密码不同！", .title = "提示：请检查", .icon = Icon::Information};
    // Both boxes are recorded whole, title and icon included, in the order they were shown.
    boxes.show(nullptr, first);
    boxes.show(nullptr, second);

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0], first);
    EXPECT_EQ(boxes.shown()[1], second);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("提示：请检查"));
}

TEST(FakeInputBox, AnswersInQueueOrderThenConfirmsTheInitialText) {
    FakeInputBox box;
    box.answerNext(42);
    box.answerNext(std::nullopt);

    EXPECT_EQ(box.askInteger(nullptr, {.initialText = "7"}), 42);
    EXPECT_EQ(box.askInteger(nullptr, {.initialText = "7"}), std::nullopt);
    // The queue is empty here, so the initial text is trimmed and parsed: " 7 " gives 7 and "x"
    // gives 0.
    EXPECT_EQ(box.askInteger(nullptr, {.initialText = " 7 "}), 7);
    EXPECT_EQ(box.askInteger(nullptr, {.initialText = "x"}), 0);

    // Every call is recorded, the scripted ones included.
    ASSERT_EQ(box.shown().size(), 4u);
    EXPECT_EQ(box.shown()[0].initialText, QStringLiteral("7"));
}

TEST(FakeFileChooser, AnswersQueuedPathsThenCancels) {
    FakeFileChooser chooser;
    chooser.chooseNext("/tmp/a.bmp");

    EXPECT_EQ(chooser.openFile(nullptr, {.title = "选取"}), QStringLiteral("/tmp/a.bmp"));
    // The queue is exhausted, so the chooser cancels with an empty path.
    EXPECT_EQ(chooser.openFile(nullptr, {.title = "选取"}), QString());
    EXPECT_EQ(chooser.shown().size(), 2u);
}

TEST(FakeSound, RecordsPathsInOrder) {
    FakeSound sound;
    sound.play("/p/wav/yes.wav");
    // A missing file is recorded like any other.
    sound.play("/p/wav/missing.wav");
    sound.play("/p/wav/yes.wav");

    EXPECT_EQ(sound.played(),
              (std::vector<QString>{"/p/wav/yes.wav", "/p/wav/missing.wav", "/p/wav/yes.wav"}));
}

TEST(FakeSound, ASoundPlaysUntilTheTestEndsItOrAnotherCutsItOff) {
    FakeSound sound;
    std::vector<SoundId> ended;
    QObject::connect(&sound, &Sound::finished, [&](SoundId id) { ended.push_back(id); });
    const PcmSound audio{8000, {1, -1, 2}};

    // Identifiers are non-zero and distinct, and the PCM sound cuts off the file sound.
    const SoundId first = sound.play("a.wav");
    const SoundId second = sound.playPcm(audio);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(sound.playing(), second);
    sound.stop(first);  // cut off already: the playing one plays on
    EXPECT_EQ(sound.playing(), second);
    // Ends second and emits finished(second); the next call finds nothing playing.
    EXPECT_TRUE(sound.finishPlaying());
    EXPECT_FALSE(sound.finishPlaying());

    const SoundId third = sound.play("b.wav");
    sound.stop(third);
    // A stopped sound cannot finish, so ended holds only second.
    EXPECT_FALSE(sound.finishPlaying());

    EXPECT_EQ(ended, std::vector<SoundId>{second});
    EXPECT_EQ(sound.stopped(), (std::vector<SoundId>{first, third}));
    EXPECT_EQ(sound.pcmPlayed(), std::vector<PcmSound>{audio});
}

TEST(FakeSpeech, RecordsTheTextsAndWhetherAReadingRuns) {
    FakeSpeech speech;
    speech.say("一");
    speech.say("二");
    EXPECT_TRUE(speech.isSpeaking());
    // A single stop ends the reading, however many texts were said.
    speech.stop();

    EXPECT_EQ(speech.spoken(), (std::vector<QString>{"一", "二"}));
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(speech.stops(), 1);
}

TEST(FakeHotkeys, PressingAKeyNotifiesTheIdItWasRegisteredUnder) {
    FakeHotkeys hotkeys;
    std::vector<int> notified;
    QObject::connect(&hotkeys, &Hotkeys::activated, [&](int id) { notified.push_back(id); });

    const int one = hotkeys.registerHotkey(97);
    const int enter = hotkeys.registerHotkey(13);
    ASSERT_NE(one, Hotkeys::kNoHotkey);
    ASSERT_NE(enter, Hotkeys::kNoHotkey);
    ASSERT_NE(one, enter);

    // Presses emit activated() before returning, so notified is already filled; an unregistered
    // code returns false and emits nothing.
    EXPECT_TRUE(hotkeys.pressKey(13));
    EXPECT_TRUE(hotkeys.press(one));
    EXPECT_FALSE(hotkeys.pressKey(98));
    EXPECT_EQ(notified, (std::vector<int>{enter, one}));
}

TEST(FakeHotkeys, RefusesDuplicatesAndRefusedKeysAndForgetsReleasedOnes) {
    FakeHotkeys hotkeys;
    hotkeys.refuse(111);
    const int one = hotkeys.registerHotkey(97);

    // A duplicate key and a refused key both fail without adding a registration.
    EXPECT_EQ(hotkeys.registerHotkey(97), Hotkeys::kNoHotkey);
    EXPECT_EQ(hotkeys.registerHotkey(111), Hotkeys::kNoHotkey);
    EXPECT_EQ(hotkeys.registeredKeys(), std::vector<int>{97});

    EXPECT_TRUE(hotkeys.unregisterHotkey(one));
    // A second release, and a release of kNoHotkey, find nothing to remove.
    EXPECT_FALSE(hotkeys.unregisterHotkey(one));
    EXPECT_FALSE(hotkeys.unregisterHotkey(Hotkeys::kNoHotkey));
    EXPECT_FALSE(hotkeys.press(one));
    EXPECT_TRUE(hotkeys.registeredKeys().empty());

    // Identifiers are never reused, so a stale one cannot hit a new hotkey.
    EXPECT_NE(hotkeys.registerHotkey(97), one);
}

TEST(FakeDirectories, ReadsAddedFilesByAbsoluteOrRelativePath) {
    FakeDirectories dirs;
    dirs.addFile("/data/pic.bmp", "BM");

    EXPECT_EQ(dirs.readFile("/data/pic.bmp"), QByteArray("BM"));
    // Relative paths resolve against the default working directory until it is changed, so pic.bmp
    // is not found at first.
    EXPECT_EQ(dirs.readFile("pic.bmp"), std::nullopt);
    ASSERT_TRUE(dirs.setWorkingDir("/data"));
    EXPECT_EQ(dirs.workingDir(), QStringLiteral("/data"));
    EXPECT_EQ(dirs.readFile("pic.bmp"), QByteArray("BM"));
    // The path is cleaned before lookup, so . and .. segments still reach the stored file.
    EXPECT_EQ(dirs.readFile("../data/./pic.bmp"), QByteArray("BM"));
}

TEST(FakeClock, AdvancesAcrossMidnightAndWeekday) {
    FakeClock clock;
    // Thirty seconds before midnight on a Sunday; 45 seconds later it is 00:00:15 on Monday.
    clock.set(QDateTime(QDate(2024, 3, 10), QTime(23, 59, 30)));
    EXPECT_EQ(clock.now().date().dayOfWeek(), Qt::Sunday);

    clock.advance(std::chrono::seconds(45));
    EXPECT_EQ(clock.now(), QDateTime(QDate(2024, 3, 11), QTime(0, 0, 15)));
    EXPECT_EQ(clock.now().date().dayOfWeek(), Qt::Monday);
}

TEST(FakeRandom, GivesQueuedValuesThenTheSameDrawsEveryRun) {
    FakeRandom first;
    first.queue(5);
    // The queued 5 is returned although it lies outside 1..3.
    EXPECT_EQ(first.between(1, 3), 5);

    FakeRandom second;
    // Both fakes now use the fixed seed, so their draws match one for one.
    first.seedFromClock();
    second.seedFromClock();
    for (int i = 0; i < 20; ++i) {
        const int drawn = first.between(1, 6);
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, 6);
        EXPECT_EQ(drawn, second.between(1, 6));
    }
    // Only first's call is counted, since the count is kept per fake.
    EXPECT_EQ(first.seedFromClockCalls(), 1);
}

TEST(FakePlatform, HandsOutItsOwnFakes) {
    FakePlatform fake;
    // Calls made through the returned services land on fake's own members, as the checks below
    // show.
    Platform services = fake.platform();
    services.sound.play("x.wav");
    services.numLock.toggle();
    services.speech.say("读");

    EXPECT_EQ(fake.sound.played(), std::vector<QString>{"x.wav"});
    EXPECT_EQ(fake.speech.spoken(), std::vector<QString>{"读"});
    // Num Lock starts off, so one toggle turns it on.
    EXPECT_TRUE(fake.numLock.isOn());
    EXPECT_EQ(fake.numLock.toggles(), 1);
}

}  // namespace
}  // namespace platform
