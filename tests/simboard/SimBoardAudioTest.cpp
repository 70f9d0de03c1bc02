// Playback lengths and queues, and recordings as real audio files.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "audio/AudioFiles.h"
#include "tests/simboard/SimBoardFixture.h"

namespace switchboard::testing {
namespace {

// Adds three prompts of known length and format, from which the tests take their expected times
// and byte counts. hello.wav is 2.5 s at 16000 bytes per second, bye.voc 1.5 s at 8000 and
// music.wav 1.6 s at 64000.
class SimBoardAudioTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        WriteAudioFile(folder / "prompts" / "hello.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                       2.5);
        WriteAudioFile(folder / "prompts" / "bye.voc", SF_FORMAT_VOC | SF_FORMAT_PCM_U8, 8000, 1,
                       1.5);
        WriteAudioFile(folder / "prompts" / "music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 2,
                       1.6);
    }

    // Advances in poll-sized steps, as the programs that drive the board do.
    void TickFor(std::int64_t ms)
    {
        // The last step is cut to what is left, so the time moves by exactly ms: 250 gives steps
        // of 100, 100 and 50.
        for (std::int64_t done = 0; done < ms; done += 100)
            AdvanceBy(std::min<std::int64_t>(100, ms - done));
    }

    // Joins the name to the fixture's folder instead of relying on the current directory, which
    // some tests change.
    AudioFileFacts Recorded(const std::string& name) const { return ReadAudioFile(folder / name); }
};

TEST_F(SimBoardAudioTest, PlaybackLastsAsLongAsTheFileAndCountsAtItsOwnRate)
{
    // The byte rate is that of the file itself, sample rate x channels x bytes per sample: 16000 x
    // 2 x 2 = 64000 for music.wav. The third path leaves the folder and comes back into it, and
    // the last uses a forward slash; both must resolve.
    const struct {
        std::string path;  // as the program gives it
        std::int64_t lengthMs;
        int bytesPerSecond;
    } files[] = {
        {"prompts\\hello.wav", 2500, 16000},
        {".\\prompts\\bye.voc", 1500, 8000},
        {"..\\" + folder.filename().string() + "\\prompts\\hello.wav", 2500, 16000},
        {"prompts/music.wav", 1600, 64000},
    };
    for (const auto& file : files) {
        const std::string& path = file.path;
        SCOPED_TRACE(path);
        // The board's time runs on from one file to the next, so each round measures from its own
        // start.
        const std::int64_t start = board.NowMs();
        ASSERT_EQ(board.DrvPlayFile(0, path.c_str(), -1, 0, 0), 0);
        EXPECT_GT(board.DrvIsPlaying(0), 0);
        EXPECT_EQ(board.Channel(0).playingPath, path);

        // The time counter gives whole seconds, so 1200 ms reads as 1, while the byte counter
        // follows the milliseconds: 1200 x 16000 / 1000 = 19200 for hello.wav.
        board.AdvanceTo(start + 1200);
        EXPECT_EQ(board.DrvPlayTime(0), 1);
        EXPECT_EQ(board.DrvPlayBytes(0), 1200 * file.bytesPerSecond / 1000);

        // The end is exact: hello.wav still plays 2499 ms after its start and is over at 2500.
        board.AdvanceTo(start + file.lengthMs - 1);
        EXPECT_GT(board.DrvIsPlaying(0), 0);
        board.AdvanceTo(start + file.lengthMs);
        EXPECT_EQ(board.DrvIsPlaying(0), 0);
        // Three more seconds must add nothing: bye.voc stays at 1500 / 1000 = 1 s and 12000 bytes.
        board.AdvanceTo(start + file.lengthMs + 3000);
        EXPECT_EQ(board.DrvPlayTime(0), file.lengthMs / 1000) << "counters keep their last value";
        EXPECT_EQ(board.DrvPlayBytes(0), file.lengthMs * file.bytesPerSecond / 1000);
    }
}

// Said once per file, however often it is played.
TEST_F(SimBoardAudioTest, UnreadableFilePlaysForNoTimeAndIsSaidOnce)
{
    // A well-formed file without a single frame is treated like one that cannot be read.
    WriteAudioFile(folder / "prompts" / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0);
    const char* const paths[] = {"prompts\\missing.wav", "prompts\\empty.wav", "prompts"};
    // Each round tries missing.wav twice, once through the queue of another channel. Eight
    // attempts in all must give three notices, so the count is per file, not per channel or per
    // way of playing.
    for (int round = 0; round < 2; ++round) {
        for (const char* path : paths) {
            board.DrvPlayFile(0, path, -1, 0, 0);
            EXPECT_EQ(board.DrvIsPlaying(0), 0) << path;
        }
        board.DrvQueuePlayFile(1, "prompts\\missing.wav", -1, 0);
        board.DrvPlayQueue(1);
        AdvanceBy(100);
    }
    const std::vector<BoardNotice> notices = board.TakeNotices();
    ASSERT_EQ(notices.size(), 3u);
    const char* const reasons[] = {"No such file or directory", "it holds no audio", "a folder"};
    // The notices come in the order in which the files were first met, each with the path as the
    // program spelled it.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(notices[i].kind, BoardNotice::Kind::UnreadableAudio);
        EXPECT_EQ(notices[i].path, paths[i]);
        EXPECT_EQ(notices[i].reason, reasons[i]);
    }
    // The first attempt was made before any time had passed, hence the 0.000 s.
    EXPECT_EQ(NoticeText(notices[0]),
              "0.000 s: cannot read the audio file \"prompts\\missing.wav\" (No such file or "
              "directory); it plays for no time");
}

#ifndef _WIN32
// Opening a named pipe for reading waits for a writer: a prompt that is one must be refused at
// once, or the whole poll waits with it. (Windows has no named pipes among its files.)
TEST_F(SimBoardAudioTest, APromptThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const std::filesystem::path pipe = folder / "prompts" / "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The calls run on a thread of their own so that a board stuck in open can be noticed from
    // outside. The test's main thread must not touch the board until get() has returned, as both
    // would then use it at once.
    auto attempt = std::async(std::launch::async, [this] {
        board.DrvPlayFile(0, "prompts\\pipe.wav", -1, 0, 0);
        board.DrvQueuePlayFile(1, "prompts\\pipe.wav", -1, 0);
        board.DrvPlayQueue(1);
        const bool said = board.Say(0, "prompts\\pipe.wav");
        // True if the file, the queue or the voice took the pipe; a correct board refuses all
        // three.
        return board.DrvIsPlaying(0) != 0 || board.DrvIsPlaying(1) != 0 || said;
    });
    // A future from std::async waits for its thread when destroyed, so reporting the failure alone
    // would still leave the test hanging.
    if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the board waits on the named pipe";
        // Writers let the waiting opens go, so the test ends instead of hanging.
        while (attempt.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // With O_NONBLOCK this open fails at once while no reader is there, and succeeds when
            // one is waiting, which releases it. It is repeated because each of the calls above
            // may open the pipe again.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
    }
    EXPECT_FALSE(attempt.get()) << "nothing plays, and the voice is refused";
    EXPECT_EQ(board.DrvPlayTime(0), 0);

    EXPECT_EQ(audio::ReadAudioInfo(pipe.string()).problem, "a named pipe");
    EXPECT_EQ(audio::ReadAudioInfo("/dev/null").problem, "a device");
    EXPECT_EQ(audio::ReadAudioInfo("prompts").problem, "a folder");
    // An empty problem is the sign of a file that can be read.
    EXPECT_EQ(audio::ReadAudioInfo("prompts/hello.wav").problem, "");
}
#endif

TEST_F(SimBoardAudioTest, QueuePlaysInOrderSkippingUnreadableFiles)
{
    ASSERT_EQ(board.DrvQueuePlayFile(0, "prompts\\hello.wav", -1, 0), 0);
    ASSERT_EQ(board.DrvQueuePlayFile(0, "prompts\\missing.wav", -1, 0), 0);
    ASSERT_EQ(board.DrvQueuePlayFile(0, "prompts\\bye.voc", -1, 0), 0);
    EXPECT_EQ(board.DrvIsPlaying(0), 0) << "a queue waits for DrvPlayQueue";

    ASSERT_EQ(board.DrvPlayQueue(0), 0);
    EXPECT_EQ(board.Channel(0).playingPath, "prompts\\hello.wav");
    // Counts the files after the current one, including one that will turn out to be unreadable:
    // missing.wav and bye.voc.
    EXPECT_EQ(board.Channel(0).queueRemaining, 2);

    board.AdvanceTo(3000);  // in one step: the next file starts when the first ended, at 2.5 s
    EXPECT_EQ(board.Channel(0).playingPath, "prompts\\bye.voc");
    EXPECT_EQ(board.DrvPlayTime(0), 0);
    // bye.voc has played from 2500 to 3000 ms, so 4000 bytes. The missing file between the two
    // took no time.
    EXPECT_EQ(board.DrvPlayBytes(0), 500 * 8000 / 1000);
    // The queue ends at 2500 + 1500 = 4000 ms, again to the millisecond.
    board.AdvanceTo(3999);
    EXPECT_GT(board.DrvIsPlaying(0), 0);
    board.AdvanceTo(4000);
    EXPECT_EQ(board.DrvIsPlaying(0), 0);
    EXPECT_EQ(board.Channel(0).queueRemaining, 0);
}

TEST_F(SimBoardAudioTest, ClearingTheQueueLetsTheCurrentFileFinishAlone)
{
    board.DrvQueuePlayFile(0, "prompts\\hello.wav", -1, 0);
    board.DrvQueuePlayFile(0, "prompts\\bye.voc", -1, 0);
    board.DrvPlayQueue(0);
    TickFor(1000);
    // Only the waiting files are dropped. hello.wav has 1500 ms left at this point and runs them
    // out.
    ASSERT_EQ(board.DrvClearPlayQueue(0), 0);
    EXPECT_GT(board.DrvIsPlaying(0), 0);
    TickFor(1500);
    EXPECT_EQ(board.DrvIsPlaying(0), 0);
    TickFor(3000);
    EXPECT_EQ(board.DrvIsPlaying(0), 0) << "the cleared file never starts";
}

TEST_F(SimBoardAudioTest, PlayFileAndPlayQueueReplaceWhatPlays)
{
    board.DrvQueuePlayFile(0, "prompts\\hello.wav", -1, 0);
    board.DrvQueuePlayFile(0, "prompts\\hello.wav", -1, 0);
    board.DrvPlayQueue(0);
    TickFor(500);
    // bye.voc ends at 2000 ms, when the first hello.wav would still be playing with the second one
    // behind it. Silence then shows that both were dropped.
    ASSERT_EQ(board.DrvPlayFile(0, "prompts\\bye.voc", -1, 0, 0), 0);
    EXPECT_EQ(board.Channel(0).playingPath, "prompts\\bye.voc");
    TickFor(1500);
    EXPECT_EQ(board.DrvIsPlaying(0), 0) << "the interrupted queue does not resume";

    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    TickFor(1000);
    // Makes bye.voc the only file of the new queue, whatever the interrupted one left behind. The
    // hello.wav that is playing was not queued, and goes on until DrvPlayQueue replaces it.
    board.DrvClearPlayQueue(0);
    board.DrvQueuePlayFile(0, "prompts\\bye.voc", -1, 0);
    ASSERT_EQ(board.DrvPlayQueue(0), 0);
    EXPECT_EQ(board.Channel(0).playingPath, "prompts\\bye.voc");
    EXPECT_EQ(board.DrvPlayTime(0), 0) << "the queue starts now, not when the old file ends";
    TickFor(1500);
    EXPECT_EQ(board.DrvIsPlaying(0), 0);

    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    TickFor(1000);
    ASSERT_EQ(board.DrvStopPlay(0), 0);
    EXPECT_EQ(board.DrvIsPlaying(0), 0);
    // Stopping keeps the counter too: the 1000 ms played before the stop still read as 1.
    EXPECT_EQ(board.DrvPlayTime(0), 1);
}

TEST_F(SimBoardAudioTest, RecordingAppearsOnlyWhenItEndsWithTheLengthRecorded)
{
    ASSERT_EQ(board.DrvRecordFile(2, ".\\UserCh2000.wav", "", 1, 0, 0, 0), 0);
    EXPECT_GT(board.DrvIsRecording(2), 0);
    EXPECT_EQ(board.Channel(2).recordingPath, ".\\UserCh2000.wav");
    TickFor(3000);
    EXPECT_EQ(board.DrvRecordTime(2), 3);
    // The line is recorded at 8000 samples of two bytes a second, so 3 s make 48000 bytes and,
    // below, 24000 frames.
    EXPECT_EQ(board.DrvRecordBytes(2), 48000);
    // Until it ends, the recording is kept under a temporary name that begins with a dot, so the
    // final name never shows half a file.
    EXPECT_FALSE(std::filesystem::exists(folder / "UserCh2000.wav"));

    ASSERT_EQ(board.DrvStopRecord(2), 0);
    EXPECT_EQ(board.DrvIsRecording(2), 0);
    const AudioFileFacts file = Recorded("UserCh2000.wav");
    ASSERT_TRUE(file.readable);
    EXPECT_EQ(file.format, SF_FORMAT_WAV);
    EXPECT_EQ(file.sampleRate, 8000);
    EXPECT_EQ(file.channels, 1);
    EXPECT_EQ(file.frames, 24000);
    EXPECT_TRUE(FilesStartingWith(".UserCh2000").empty()) << "no temporary file left behind";

    TickFor(2000);
    EXPECT_EQ(board.DrvRecordTime(2), 3) << "counters keep their last value";
    EXPECT_EQ(board.DrvRecordBytes(2), 48000);

    // The program plays the new file back with its new length.
    ASSERT_EQ(board.DrvPlayFile(2, ".\\UserCh2000.wav", -1, 0, 0), 0);
    // The length is read from the finished file: 3000 ms, so it still plays at 2900.
    TickFor(2900);
    EXPECT_GT(board.DrvIsPlaying(2), 0);
    TickFor(100);
    EXPECT_EQ(board.DrvIsPlaying(2), 0);
}

// An extension left recording over a long weekend: the recording ends by itself once its WAV
// file holds all it can (74 h 33 min), in place and whole, and the board says so, as of that
// moment, however far its time then moved at once. (Silence takes next to no room on disk.)
TEST_F(SimBoardAudioTest, ARecordingThatFillsItsWavFileEndsThereInPlaceAndIsSaid)
{
    ASSERT_EQ(board.DrvRecordFile(2, ".\\UserCh2000.wav", "", 1, 0, 0, 0), 0);
    // At 8000 Hz a millisecond holds 8 samples. The result is 268435200 ms, which is the 74 h 33
    // min 55 s of the notice with 200 ms dropped.
    const std::int64_t fullMs = audio::kLongestWavSamples / 8;
    board.AdvanceTo(fullMs - 1000);
    EXPECT_GT(board.DrvIsRecording(2), 0);
    EXPECT_TRUE(board.TakeNotices().empty());
    // One jump carries the time from a second before the limit to far beyond it, so the board has
    // to find the end inside the step.
    board.AdvanceTo(96LL * 3600 * 1000);  // four days
    EXPECT_EQ(board.DrvIsRecording(2), 0);
    EXPECT_EQ(board.DrvRecordTime(2), static_cast<int>(fullMs / 1000));
    const std::vector<BoardNotice> notices = board.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, BoardNotice::Kind::RecordingFull);
    EXPECT_EQ(notices[0].channel, 2);
    EXPECT_EQ(notices[0].atMs, fullMs);
    EXPECT_EQ(NoticeText(notices[0]),
              "268435.200 s, channel 2: the recording \".\\UserCh2000.wav\" reached the most a WAV "
              "file holds (74 h 33 min 55 s), and ended there; the file holds it whole");
    EXPECT_EQ(audio::ReadAudioInfo((folder / "UserCh2000.wav").string()).lengthMs, fullMs);
    EXPECT_TRUE(FilesStartingWith(".UserCh2000").empty()) << "no temporary file left behind";
}

TEST_F(SimBoardAudioTest, NameEndingInVocRecordsCreativeVoc)
{
    // The ending decides, in capitals or not; a .voc in the middle of a name does not count.
    for (const char* name : {"test.voc", "LOUD.VOC", "test.voc.wav"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(board.DrvRecordFile(0, name, "", 1, 0, 0, 0), 0);
        TickFor(1000);
        board.DrvStopRecord(0);
        const AudioFileFacts file = Recorded(name);
        ASSERT_TRUE(file.readable);
        // Of the names above, the two that end in .voc have 8 characters and the third has 12. A
        // name added to the list must keep to this, or the expected format will be wrong.
        const bool voc = std::string(name).size() == 8;
        EXPECT_EQ(file.format, voc ? SF_FORMAT_VOC : SF_FORMAT_WAV);
        EXPECT_EQ(file.sampleRate, 8000);
        EXPECT_EQ(file.frames, 8000);
    }
}

TEST_F(SimBoardAudioTest, TrunkRecordingEndsWhenTheHangUpIsDetected)
{
    AnsweredCall(0);
    ASSERT_EQ(board.DrvRecordFile(0, ".\\test.voc", "", 1, 0, 0, 0), 0);
    TickFor(2000);
    ASSERT_TRUE(board.FarEndHangup(0));
    TickFor(700);
    EXPECT_GT(board.DrvIsRecording(0), 0) << "the release count is still 1";
    TickFor(100);
    EXPECT_EQ(board.DrvIsRecording(0), 0);
    // The line is recorded until the hang-up is detected, 800 ms after it happens, and that
    // stretch stays in the file: 2000 + 800 = 2800 ms at 8 samples each.
    EXPECT_EQ(Recorded("test.voc").frames, 2800 * 8);
}

TEST_F(SimBoardAudioTest, TrunkRecordingEndsAfterSixtySecondsAndExtensionsRunOn)
{
    AnsweredCall(0);
    ASSERT_TRUE(board.LiftHandset(2));
    ASSERT_EQ(board.DrvRecordFile(0, ".\\test.voc", "", 1, 0, 0, 0), 0);
    ASSERT_EQ(board.DrvRecordFile(2, ".\\UserCh2000.wav", "", 1, 0, 0, 0), 0);
    // The times here are absolute. They equal the lengths of the recordings because AnsweredCall
    // leaves the board's time at 0 and both recordings start there.
    board.AdvanceTo(59'999);
    EXPECT_GT(board.DrvIsRecording(0), 0);
    // A single step past the limit must cut the trunk's file at 60 s, not at the 90 s where the
    // step lands.
    board.AdvanceTo(90'000);
    EXPECT_EQ(board.DrvIsRecording(0), 0);
    EXPECT_EQ(board.DrvRecordTime(0), 60);
    EXPECT_EQ(Recorded("test.voc").frames, 60 * 8000);
    EXPECT_GT(board.DrvIsRecording(2), 0);
    EXPECT_EQ(board.DrvRecordTime(2), 90);
}

TEST_F(SimBoardAudioTest, RecordingCarriesTheVoiceOnTheLine)
{
    AnsweredCall(0);
    ASSERT_TRUE(board.LiftHandset(2));
    // Joins channels 2 and 0, which brings the caller's voice into the recording of channel 2.
    ASSERT_EQ(board.DrvConnect(2, 10, 0, 10), 0);
    ASSERT_EQ(board.DrvRecordFile(2, "UserCh2000.wav", "", 1, -1, 0, 0), 0);
    ASSERT_EQ(board.DrvRecordFile(0, "caller.wav", "", 1, 0, 0, 0), 0);
    TickFor(1500);                                    // silence first
    ASSERT_TRUE(board.Say(0, "prompts\\hello.wav"));  // then the caller speaks (level 8000)
    EXPECT_EQ(board.Channel(0).voicePath, "prompts\\hello.wav");
    TickFor(3000);  // longer than the voice file: the voice goes on over and over
    // An empty path ends the voice, so the last second is silent again.
    ASSERT_TRUE(board.Say(0, ""));
    TickFor(1000);
    board.DrvStopRecord(2);
    board.DrvStopRecord(0);

    // Both the extension's line (joined to the caller) and the caller's own line carry it.
    for (const char* name : {"UserCh2000.wav", "caller.wav"}) {
        SCOPED_TRACE(name);
        const AudioFileFacts file = Recorded(name);
        // 1500 + 3000 + 1000 = 5500 ms at 8 samples each make 44000, with the voice in samples
        // 12000 to 35999. Each of those must be exactly 8000, so the 2.5 s file has to start over
        // without a gap.
        ASSERT_EQ(file.samples.size(), 44000u);
        const auto begin = file.samples.begin();
        EXPECT_EQ(std::count(begin, begin + 12000, 0), 12000);
        EXPECT_EQ(std::count(begin + 12000, begin + 36000, 8000), 24000);
        EXPECT_EQ(std::count(begin + 36000, file.samples.end(), 0), 8000);
    }
    EXPECT_FALSE(board.Say(0, "prompts\\missing.wav"));
}

TEST_F(SimBoardAudioTest, VoiceIsMadeMonoAtTheLineRate)
{
    // 16 kHz stereo: half a second of speech (left 1000, right 3000), then half a second of pause.
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open((folder / "prompts" / "stereo.wav").string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // One second of 16000 frames with left and right interleaved, all silent until the loop fills
    // the first 8000 frames.
    std::vector<short> frames(2 * 16000, 0);
    for (std::size_t i = 0; i < 8000; ++i) {
        frames[2 * i] = 1000;
        frames[2 * i + 1] = 3000;
    }
    // The count is in frames, not values: 16000 frames are the 32000 shorts of the vector.
    sf_writef_short(file, frames.data(), 16000);
    sf_close(file);

    AnsweredCall(0);
    // The voice starts before the recording with no time passing in between, so the first sample
    // recorded is the first of the speech.
    ASSERT_TRUE(board.Say(0, "prompts\\stereo.wav"));
    ASSERT_EQ(board.DrvRecordFile(0, "voice.wav", "", 1, 0, 0, 0), 0);
    TickFor(1000);
    board.DrvStopRecord(0);
    const AudioFileFacts recorded = Recorded("voice.wav");
    ASSERT_EQ(recorded.samples.size(), 8000u);
    // Resampled with a band-limiting filter: the edges of the speech ring for a few samples.
    auto near = [&](std::size_t from, std::size_t to, int level) {
        return std::all_of(recorded.samples.begin() + static_cast<std::ptrdiff_t>(from),
                           recorded.samples.begin() + static_cast<std::ptrdiff_t>(to),
                           [level](short sample) { return std::abs(sample - level) <= 20; });
    };
    // Mono is the mean of both sides, (1000 + 3000) / 2 = 2000. At 8000 Hz the speech ends at
    // sample 4000; 100 samples at its start and on either side of its end are left out because of
    // the ringing.
    EXPECT_TRUE(near(100, 3900, 2000));
    EXPECT_TRUE(near(4100, 8000, 0));
}

TEST_F(SimBoardAudioTest, NewRecordingFinishesTheEarlierOneAndTheLastToEndWins)
{
    ASSERT_EQ(board.DrvRecordFile(2, "a.wav", "", 1, 0, 0, 0), 0);
    TickFor(1000);
    // A channel holds one recording at a time: this call ends a.wav and puts it in place, so it
    // can be read at once.
    ASSERT_EQ(board.DrvRecordFile(2, "same.wav", "", 1, 0, 0, 0), 0);
    EXPECT_EQ(Recorded("a.wav").frames, 8000);
    EXPECT_EQ(board.Channel(2).recordingPath, "same.wav");
    EXPECT_EQ(board.DrvRecordTime(2), 0);

    TickFor(1000);
    // Two channels now record into one name, each keeping its own data until it ends. Channel 3
    // puts 500 ms in place first, 4000 frames; channel 2 then replaces them with its 1000 + 500 +
    // 1000 = 2500 ms, 20000 frames.
    ASSERT_EQ(board.DrvRecordFile(3, "same.wav", "", 1, 0, 0, 0), 0);
    TickFor(500);
    board.DrvStopRecord(3);
    EXPECT_EQ(Recorded("same.wav").frames, 4000);
    TickFor(1000);
    board.DrvStopRecord(2);
    EXPECT_EQ(Recorded("same.wav").frames, 20000);
    EXPECT_TRUE(FilesStartingWith(".same.wav").empty());
}

TEST_F(SimBoardAudioTest, PathsFollowTheCurrentDirectory)
{
    // The same relative name in another folder is another file, with its own length.
    std::filesystem::create_directories(folder / "other" / "prompts");
    WriteAudioFile(folder / "other" / "prompts" / "hello.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                   8000, 1, 0.5);
    // Played once from here so that a length remembered by name alone would show up in the second
    // play.
    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    ASSERT_EQ(board.DrvRecordFile(2, "moved.wav", "", 1, 0, 0, 0), 0);

    std::filesystem::current_path(folder / "other");
    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    TickFor(500);
    // The file of the other folder lasts 500 ms; the 2.5 s one would still be playing.
    EXPECT_EQ(board.DrvIsPlaying(0), 0);

    // A recording lands where it was started, whatever the current directory is when it ends.
    board.DrvStopRecord(2);
    EXPECT_EQ(Recorded("moved.wav").frames, 4000);
    EXPECT_FALSE(std::filesystem::exists(folder / "other" / "moved.wav"));
}

// Paths are UTF-8 throughout; on Windows, where narrow names are in the ANSI code page, a
// program folder named in Chinese must play and record all the same.
TEST_F(SimBoardAudioTest, AProgramFolderNamedInChineseWorksAsAnyOther)
{
    // u8path reads the bytes as UTF-8 on every platform. A path made from the plain narrow string
    // would go through the ANSI code page on Windows and could name another folder.
    const std::filesystem::path chinese = folder / std::filesystem::u8path("岚拓 程序");
    std::filesystem::create_directories(chinese);
    WriteAudioFile(folder / "hello.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5);
    std::filesystem::copy_file(folder / "hello.wav", chinese / "hello.wav");
    std::filesystem::current_path(chinese);

    ASSERT_EQ(board.DrvPlayFile(0, "hello.wav", -1, 0, 0), 0);
    ASSERT_EQ(board.DrvRecordFile(2, ".\\留言.wav", "", 1, 0, 0, 0), 0);
    // 400 ms fall within the prompt's 500; a file that could not be opened would play for no time
    // and be silent by now.
    TickFor(400);
    EXPECT_GT(board.DrvIsPlaying(0), 0) << "the prompt is read";
    TickFor(600);
    ASSERT_EQ(board.DrvStopRecord(2), 0);
    // An unreadable prompt or a failed recording would have left a notice here.
    EXPECT_TRUE(board.TakeNotices().empty());

    const std::filesystem::path recorded = chinese / std::filesystem::u8path("留言.wav");
    ASSERT_TRUE(std::filesystem::is_regular_file(recorded));
    EXPECT_EQ(audio::ReadAudioInfo(recorded.u8string()).lengthMs, 1000);
    for (const auto& entry : std::filesystem::directory_iterator(chinese))
        EXPECT_NE(entry.path().filename().u8string().front(), '.') << "a temporary file is left";
}

TEST_F(SimBoardAudioTest, RecordingIntoAMissingFolderFails)
{
    // The missing folder is reported by the call that starts the recording, not when the file is
    // due to be put in place, and the channel stays idle.
    EXPECT_NE(board.DrvRecordFile(2, "no\\such\\folder\\x.wav", "", 1, 0, 0, 0), 0);
    EXPECT_EQ(board.DrvIsRecording(2), 0);
}

TEST_F(SimBoardAudioTest, ClosingTheBoardFinishesRecordings)
{
    ASSERT_EQ(board.DrvOpen("", ""), 0);
    ASSERT_EQ(board.DrvRecordFile(3, "UserCh2001.wav", "", 1, 0, 0, 0), 0);
    TickFor(1500);
    // Closing ends a running recording as a stop does: its 1500 ms, 12000 frames, are in place
    // under the final name afterwards.
    ASSERT_EQ(board.DrvClose(), 0);
    EXPECT_EQ(board.DrvIsRecording(3), 0);
    EXPECT_EQ(Recorded("UserCh2001.wav").frames, 12000);
}

}  // namespace
}  // namespace switchboard::testing
