// Recordings that the file system refuses: a full disk, a file grown past its limit, a target
// that is no file. Such a recording is thrown away, the file before it is kept, and it is said.
// And the temporary files that a killed run leaves behind.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/simboard/SimBoardFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace switchboard::testing {
namespace {

constexpr std::int64_t kLimitBytes = 30'000;  // under two seconds of line audio

class RecordingFailureTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        WriteAudioFile(folder / "prompts" / "voice.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                       1.0, 1234);
    }

    void TickFor(std::int64_t ms)
    {
        for (std::int64_t done = 0; done < ms; done += 100) AdvanceBy(100);
    }

    // A good recording of `seconds` at `name` on channel 2, spoken, as the one to keep.
    void RecordGoodFile(const std::string& name, int seconds)
    {
        ASSERT_TRUE(board.LiftHandset(2));
        ASSERT_TRUE(board.Say(2, "prompts\\voice.wav"));
        ASSERT_EQ(board.DrvRecordFile(2, name.c_str(), "", 1, 0, 0, 0), 0);
        TickFor(seconds * 1000);
        ASSERT_EQ(board.DrvStopRecord(2), 0);
        ASSERT_EQ(ReadAudioFile(folder / name).frames, seconds * 8000);
        ASSERT_TRUE(board.TakeNotices().empty());
    }

    std::vector<std::string> LeftoverTemporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".part-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    // The earlier file is untouched, nothing is left behind, and the failure was said once.
    void ExpectThrownAwayAndReported(const std::string& name, const char* reasonPart)
    {
        const AudioFileFacts kept = ReadAudioFile(folder / name);
        EXPECT_EQ(kept.frames, 2 * 8000) << "the good recording is kept";
        EXPECT_EQ(std::count(kept.samples.begin(), kept.samples.end(), 1234), 2 * 8000);
        EXPECT_EQ(LeftoverTemporaries(), std::vector<std::string>{});

        const std::vector<BoardNotice> notices = board.TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, BoardNotice::Kind::RecordingFailed);
        EXPECT_EQ(notices[0].channel, 2);
        EXPECT_EQ(notices[0].path, name);
        EXPECT_NE(notices[0].reason.find(reasonPart), std::string::npos) << notices[0].reason;
        const std::string text = NoticeText(notices[0]);
        EXPECT_NE(text.find("channel 2"), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + name + "\" failed"), std::string::npos) << text;

        const SimChannelState channel = board.Channel(2);
        EXPECT_EQ(channel.failedRecordingPath, name);
        EXPECT_EQ(channel.failedRecordingReason, notices[0].reason);
    }
};

// The disk fills while the caller speaks: the recording ends at the write that failed, and its
// counters hold what the file took, not the time that passed.
TEST_F(RecordingFailureTest, ARecordingThatTheDiskRefusesEndsThereAndKeepsTheFileBeforeIt)
{
    for (const std::string name : {"test.voc", "UserCh2000.wav"}) {
        SCOPED_TRACE(name);
        RecordGoodFile(name, 2);
        {
            const FileSizeLimit limit(kLimitBytes);
            ASSERT_EQ(board.DrvRecordFile(2, name.c_str(), "", 1, 0, 0, 0), 0);
            TickFor(1900);
            EXPECT_GT(board.DrvIsRecording(2), 0) << "the first second fits";
            TickFor(100);  // the second second does not
            EXPECT_EQ(board.DrvIsRecording(2), 0);
            const int bytes = board.DrvRecordBytes(2);
            EXPECT_GT(bytes, kLimitBytes - 100);
            EXPECT_LE(bytes, kLimitBytes);
            EXPECT_EQ(board.DrvRecordTime(2), 1);
            TickFor(3000);
            EXPECT_EQ(board.DrvRecordBytes(2), bytes) << "the counters stop";
            EXPECT_EQ(board.DrvStopRecord(2), 0) << "stopping an ended recording is harmless";
        }
        ExpectThrownAwayAndReported(name, "File too large");
        ASSERT_TRUE(board.PutDownHandset(2));
    }
}

// A silent line writes its silence only when the recording ends; the disk can refuse it there.
TEST_F(RecordingFailureTest, ASilentRecordingRefusedAtItsEndKeepsTheFileBeforeIt)
{
    RecordGoodFile("test.voc", 2);
    ASSERT_TRUE(board.Say(2, ""));
    {
        const FileSizeLimit limit(kLimitBytes);
        ASSERT_EQ(board.DrvRecordFile(2, "test.voc", "", 1, 0, 0, 0), 0);
        TickFor(5000);
        ASSERT_EQ(board.DrvStopRecord(2), 0);
    }
    EXPECT_EQ(board.DrvIsRecording(2), 0);
    EXPECT_LT(board.DrvRecordBytes(2), kLimitBytes) << "not the five seconds that passed";
    ExpectThrownAwayAndReported("test.voc", "File too large");
}

// Not even the header fits: the recording does not start, and leaves no file behind.
TEST_F(RecordingFailureTest, ARecordingWhoseHeaderCannotBeWrittenDoesNotStart)
{
    RecordGoodFile("test.voc", 2);
    {
        const FileSizeLimit limit(10);
        EXPECT_NE(board.DrvRecordFile(2, "test.voc", "", 1, 0, 0, 0), 0);
    }
    EXPECT_EQ(board.DrvIsRecording(2), 0);
    ExpectThrownAwayAndReported("test.voc", "cannot create it");
}

// A folder, or a named pipe, where the recording would land is left alone.
TEST_F(RecordingFailureTest, ARecordingNeverReplacesWhatIsNoFile)
{
    std::filesystem::create_directory(folder / "UserCh2001.wav");
    EXPECT_NE(board.DrvRecordFile(3, "UserCh2001.wav", "", 1, 0, 0, 0), 0);
    EXPECT_EQ(board.Channel(3).failedRecordingReason, "the file it would replace is a folder");

    // The folder appears while the recording runs.
    ASSERT_EQ(board.DrvRecordFile(2, "late.wav", "", 1, 0, 0, 0), 0);
    TickFor(1000);
    std::filesystem::create_directory(folder / "late.wav");
    ASSERT_EQ(board.DrvStopRecord(2), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "late.wav"));
    EXPECT_EQ(board.Channel(2).failedRecordingReason, "the file it would replace is a folder");
    EXPECT_EQ(board.TakeNotices().size(), 2u);
    EXPECT_EQ(LeftoverTemporaries(), std::vector<std::string>{});
}

// An empty recording must never replace the last real message.
TEST_F(RecordingFailureTest, ARecordingOfNoSamplesReplacesNothing)
{
    RecordGoodFile("test.voc", 2);
    ASSERT_EQ(board.DrvRecordFile(2, "test.voc", "", 1, 0, 0, 0), 0);
    ASSERT_EQ(board.DrvStopRecord(2), 0);
    ASSERT_EQ(board.DrvRecordFile(2, "never.wav", "", 1, 0, 0, 0), 0);
    ASSERT_EQ(board.DrvStopRecord(2), 0);

    EXPECT_EQ(ReadAudioFile(folder / "test.voc").frames, 2 * 8000);
    EXPECT_FALSE(std::filesystem::exists(folder / "never.wav"));
    EXPECT_EQ(LeftoverTemporaries(), std::vector<std::string>{});
    EXPECT_TRUE(board.TakeNotices().empty()) << "nothing failed";
    EXPECT_EQ(board.DrvRecordBytes(2), 0);
}

// The card's report stays until a later recording on the channel ends in place.
TEST_F(RecordingFailureTest, TheChannelsReportStaysUntilARecordingSucceeds)
{
    EXPECT_NE(board.DrvRecordFile(2, "no\\such\\folder\\x.wav", "", 1, 0, 0, 0), 0);
    EXPECT_EQ(board.Channel(2).failedRecordingPath, "no\\such\\folder\\x.wav");
    EXPECT_NE(board.Channel(2).failedRecordingReason.find("No such file"), std::string::npos);
    EXPECT_EQ(board.Channel(3).failedRecordingPath, "") << "other channels have no report";

    ASSERT_EQ(board.DrvRecordFile(2, "fine.wav", "", 1, 0, 0, 0), 0);
    EXPECT_EQ(board.Channel(2).failedRecordingPath, "no\\such\\folder\\x.wav");
    TickFor(500);
    ASSERT_EQ(board.DrvStopRecord(2), 0);
    EXPECT_EQ(board.Channel(2).failedRecordingPath, "");
    EXPECT_EQ(board.Channel(2).failedRecordingReason, "");
}

// Opening the board removes what recordings of a killed run left in the program folder: only its
// own temporary files, by their exact names, regular files only, and none that a recording of a
// board still running (this one or another process's) writes.
TEST_F(RecordingFailureTest, OpeningRemovesOnlyTheTemporaryFilesOfAKilledRun)
{
    const std::vector<std::string> abandoned = {".test.voc.part-1234567-8",
                                                ".UserCh2000.wav.part-0-1"};
    const std::vector<std::string> kept = {
        "test.voc",  ".test.voc.part-1234567-", ".test.voc.part-12-3.bak", "x.part-1-2",
        ".part-1-2", ".test.voc.part-a-1",      "notes.part-1-2"};
    for (const auto& names : {abandoned, kept})
        for (const std::string& name : names) std::ofstream(folder / name) << "data";
    std::filesystem::create_directory(folder / ".folder.part-1-2");
    ASSERT_EQ(mkfifo((folder / ".pipe.part-1-2").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "test.voc", folder / ".link.part-1-2");
    std::ofstream(folder / "prompts" / ".below.part-1-2") << "data";

    // A recording of another board (as of another run) is under way in the same folder.
    SimBoard running({1});
    ASSERT_TRUE(running.LiftHandset(0));
    ASSERT_EQ(running.DrvRecordFile(0, "UserCh2001.wav", "", 1, 0, 0, 0), 0);
    running.AdvanceTo(1000);
    ASSERT_EQ(FilesStartingWith(".UserCh2001.wav.part-").size(), 1u);

    ASSERT_EQ(board.DrvOpen("", ""), 0);

    EXPECT_EQ(FilesStartingWith(".UserCh2001.wav.part-").size(), 1u);
    for (const std::string& name : abandoned)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : {".folder.part-1-2", ".pipe.part-1-2", ".link.part-1-2"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder / name)))
            << name;
    EXPECT_TRUE(std::filesystem::exists(folder / "test.voc")) << "the link's target";
    EXPECT_TRUE(std::filesystem::exists(folder / "prompts" / ".below.part-1-2"));

    ASSERT_EQ(running.DrvStopRecord(0), 0);
    EXPECT_EQ(ReadAudioFile(folder / "UserCh2001.wav").frames, 8000) << "the running one ends well";
    EXPECT_TRUE(running.TakeNotices().empty());
}

}  // namespace
}  // namespace switchboard::testing
