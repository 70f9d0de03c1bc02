// What a program that checks the board sees of it: the cheap view of a line, and the reports of
// playbacks and recordings as they happen.
#include <string>
#include <vector>

#include "tests/simboard/SimBoardFixture.h"

namespace switchboard::testing {
namespace {

// Checks what an observer learns of the board by two routes: callbacks to a listener, and a
// snapshot of one line. Each callback is turned into one line of text, in order of arrival, so
// that a test can compare a whole run of events at once. The fixture hands the listener to the
// board by pointer before each test and takes it away afterwards.
class Reports : public SimBoardListener {
public:
    std::vector<std::string> seen;
    void PlaybackStarted(int ch, const std::string& path, std::int64_t lengthMs) override
    {
        seen.push_back("play " + std::to_string(ch) + " " + path + " " + std::to_string(lengthMs));
    }
    void RecordingStarted(int ch, const std::string& path) override
    {
        seen.push_back("record " + std::to_string(ch) + " " + path);
    }
    void RecordingFinished(const SimFinishedRecording& r) override
    {
        seen.push_back("recorded " + std::to_string(r.channel) + " " + r.programPath + " " +
                       std::filesystem::path(r.filePath).filename().string() + " " +
                       std::to_string(r.samples) + (r.inPlace ? " in place" : " thrown away"));
    }
};

class SimBoardWatchTest : public SimBoardTest {
protected:
    Reports reports;
    void SetUp() override
    {
        // The base goes first, since the steps below use its folder and board.
        SimBoardTest::SetUp();
        WriteAudioFile(folder / "prompts" / "hello.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                       2.5);
        board.SetListener(&reports);
    }
    void TearDown() override
    {
        // Detached while both still exist: reports belongs to this class and is destroyed before
        // the base's board, which would otherwise keep a dead pointer.
        board.SetListener(nullptr);
        SimBoardTest::TearDown();
    }
};

TEST_F(SimBoardWatchTest, ListenerHearsOfEveryPlaybackAndRecording)
{
    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    board.DrvClearPlayQueue(1);
    board.DrvQueuePlayFile(1, "prompts\\hello.wav", -1, 0);
    // A missing file is still reported when its turn comes, with length 0.
    board.DrvQueuePlayFile(1, "prompts\\missing.wav", -1, 0);
    board.DrvPlayQueue(1);
    // Long enough for the 2500 ms prompt to end and the queue to reach its second entry.
    AdvanceBy(3000);
    board.DrvRecordFile(2, ".\\UserCh2000.wav", "", 1, 0, 0, 0);
    // At 8 samples per millisecond this gives the 12000 in the last report.
    AdvanceBy(1500);
    board.DrvStopRecord(2);
    EXPECT_EQ(reports.seen, (std::vector<std::string>{
                                "play 0 prompts\\hello.wav 2500",
                                "play 1 prompts\\hello.wav 2500",
                                "play 1 prompts\\missing.wav 0",
                                "record 2 .\\UserCh2000.wav",
                                "recorded 2 .\\UserCh2000.wav UserCh2000.wav 12000 in place",
                            }));
}

TEST_F(SimBoardWatchTest, ViewShowsTheLineAsItIs)
{
    AnsweredCall(0);
    board.DrvPlayFile(0, "prompts\\hello.wav", -1, 0, 0);
    SimLineView line = board.View(0);
    EXPECT_TRUE(line.offHook);
    EXPECT_EQ(line.party, OutsideParty::Answered);
    EXPECT_TRUE(line.playing);
    EXPECT_EQ(line.playingPath, "prompts\\hello.wav");

    ASSERT_TRUE(board.LiftHandset(2));
    ASSERT_TRUE(board.CutLine(2));
    // The view is a snapshot, so it is fetched again after the line has changed.
    line = board.View(2);
    EXPECT_TRUE(line.cut);
    EXPECT_FALSE(line.offHook) << "a lost line reads on hook, as the driver answers";

    EXPECT_EQ(board.View(9).type, -1);
}

}  // namespace
}  // namespace switchboard::testing
