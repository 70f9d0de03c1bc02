// What the board's lines carry, sample for sample: keys, live voices, queues heard across the
// board's steps, files that a recording replaced, other rates.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/simboard/SimBoardFixture.h"
#include "tests/support/SignalAnalysis.h"

namespace switchboard::testing {
namespace {

// Compares the samples a line delivers with the sound that was put on it. A test starts hearing on
// a channel, causes some sound, moves the board's time on and then takes what has gathered;
// hearing has to start before the time moves. Taking also removes, so each take begins where the
// last one ended. Positions and lengths are samples at 8 per millisecond, so 800 of them are 100
// ms.
constexpr double kPi = 3.14159265358979323846;

class SimBoardSoundTest : public SimBoardTest {
protected:
    // A steady sine, `seconds` long, at `rate`.
    void WriteSine(const std::string& name, int rate, double frequency, double seconds,
                   short level = 6000)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((folder / name).string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // Rounded, so that a product a hair under a whole number does not lose a sample: 0.3 s at
        // 8000 gives 2400.
        std::vector<short> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(
                std::lround(level * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate)));
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }

    Samples Heard(int ch)
    {
        Samples heard;
        std::vector<std::int16_t> buffer(4096);
        // A single take is limited by the buffer, so this repeats until the board has nothing
        // left. The channel is empty afterwards, and some tests call Heard just for that.
        while (const std::size_t count = board.TakeHeard(ch, buffer.data(), buffer.size()))
            heard.insert(heard.end(), buffer.begin(), buffer.begin() + static_cast<long>(count));
        return heard;
    }

    // Trunk 0 answered and joined to extension 2, whose handset is up.
    void CallInProgress()
    {
        AnsweredCall(0);
        ASSERT_TRUE(board.LiftHandset(2));
        ASSERT_EQ(board.DrvConnect(2, 10, 0, 10), 0);
    }
};

TEST_F(SimBoardSoundTest, EveryKeySoundsItsTwoFrequenciesFor100Ms)
{
    CallInProgress();
    board.StartHearing(2);
    // The keypad read row by row, so i / 4 picks the row's low frequency and i % 4 the column's
    // high one. For i = 6 the key is 6, with 770 and 1477 Hz.
    const char* const rows = "123A456B789C*0#D";
    const double low[] = {697, 770, 852, 941};
    const double high[] = {1209, 1336, 1477, 1633};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(std::string(1, rows[i]));
        ASSERT_TRUE(board.PressKeys(0, std::string(1, rows[i])));
        AdvanceBy(200);
        const Samples heard = Heard(2);
        ASSERT_EQ(heard.size(), 1600u);
        // Two tones of equal strength each hold about half the energy; both checks together leave
        // little room for any other sound.
        EXPECT_NEAR(ToneShare(heard, 0, 800, low[i / 4]), 0.5, 0.05);
        EXPECT_NEAR(ToneShare(heard, 0, 800, high[i % 4]), 0.5, 0.05);
        EXPECT_EQ(Energy(heard, 800, 800), 0) << "100 ms, then nothing";
    }
}

TEST_F(SimBoardSoundTest, KeysPressedAtOneGoFollowOneAnotherAndTheLineItselfHearsNone)
{
    CallInProgress();
    board.StartHearing(0);
    board.StartHearing(2);
    // The 1 sounds from 0 to 100 ms and the 9 from 150 to 250 ms. The 0 is pressed at 50 ms but
    // waits its turn and sounds from 300 ms, which is sample 2400.
    ASSERT_TRUE(board.PressKeys(0, "19"));
    AdvanceBy(50);
    ASSERT_TRUE(board.PressKeys(0, "0"));  // while the first still sounds
    AdvanceBy(1000);
    EXPECT_EQ(Energy(Heard(0), 0, 8000), 0) << "a caller does not hear its own keys";
    const Samples heard = Heard(2);
    // 100 ms of each, 50 ms apart.
    EXPECT_NEAR(ToneShare(heard, 0, 800, 697), 0.5, 0.05);
    EXPECT_EQ(Energy(heard, 800, 400), 0);
    EXPECT_NEAR(ToneShare(heard, 1200, 800, 852), 0.5, 0.05);
    EXPECT_EQ(Energy(heard, 2000, 400), 0);
    EXPECT_NEAR(ToneShare(heard, 2400, 800, 941), 0.5, 0.05);
    EXPECT_EQ(Energy(heard, 3200, 4800), 0);
}

// Deep in a long burst each key still sounds in its own place, whichever stretch of time the
// board renders it in, and a key pressed after the burst follows its last key.
TEST_F(SimBoardSoundTest, KeysDeepInALongBurstSoundInTheirOwnPlace)
{
    CallInProgress();
    board.StartHearing(2);
    std::string burst(2'000, '1');
    burst[1'200] = '9';  // sounds from 1200 x 150 ms = 180 s
    ASSERT_TRUE(board.PressKeys(0, burst));
    // Stops 50 ms short of the 9, so that its start falls inside the next take, at sample 400.
    AdvanceBy(179'950);
    Heard(2);  // what came before
    // Covers 179.95 s to 180.2 s, or 2000 samples: 400 of silence, 800 of the 9, 400 of silence
    // and the first half of the next 1.
    AdvanceBy(250);
    const Samples heard = Heard(2);  // from 179.95 s
    EXPECT_NEAR(ToneShare(heard, 400, 800, 852), 0.5, 0.05) << "the 9 at 180 s";
    EXPECT_EQ(Energy(heard, 1200, 400), 0);
    EXPECT_NEAR(ToneShare(heard, 1600, 400, 697), 0.5, 0.05) << "the next 1 at 180.15 s";

    // Brings the time to exactly 300 s, where the pause after the last key is over too, so the new
    // key sounds at once.
    AdvanceBy(300'000 - 180'200);  // the burst's last key ends at 299.95 s
    ASSERT_TRUE(board.PressKeys(0, "0"));
    // Empties the channel so that sample 0 of the next take is the moment of the key press.
    Heard(2);
    AdvanceBy(100);
    EXPECT_NEAR(ToneShare(Heard(2), 0, 800, 941), 0.5, 0.05) << "a key pressed after the burst";
}

TEST_F(SimBoardSoundTest, AQueueIsHeardWithoutAGapHoweverTheBoardsTimeMoves)
{
    WriteSine("a.wav", 8000, 500, 0.3);
    WriteSine("b.wav", 8000, 1000, 0.2);
    // Read back from the files, so the comparison can be exact to the sample.
    const Samples a = ReadAudioFile(folder / "a.wav").samples;
    const Samples b = ReadAudioFile(folder / "b.wav").samples;
    // A step of 7 ms meets neither the file ends at 300 and 500 ms nor the full second: after 142
    // steps the time is 994 ms, and the last step is cut to 6.
    for (const std::int64_t step : {1, 7, 100, 1000}) {
        SCOPED_TRACE(step);
        AnsweredCall(0);
        board.StartHearing(0);
        board.DrvQueuePlayFile(0, "a.wav", -1, 0);
        board.DrvQueuePlayFile(0, "b.wav", -1, 0);
        board.DrvQueuePlayFile(0, "a.wav", -1, 0);
        board.DrvPlayQueue(0);
        for (std::int64_t done = 0; done < 1000; done += step)
            AdvanceBy(std::min(step, 1000 - done));
        Samples expected = a;
        expected.insert(expected.end(), b.begin(), b.end());
        expected.insert(expected.end(), a.begin(), a.end());
        // The three files make 2400 + 1600 + 2400 = 6400 samples; the other 1600 of the second
        // must be silence.
        expected.resize(8000, 0);
        EXPECT_EQ(Heard(0), expected);
        // Ends the call on both sides, so that the next round starts with a fresh one.
        ASSERT_TRUE(board.FarEndHangup(0));
        board.DrvOnHook(0);
    }
}

TEST_F(SimBoardSoundTest, AFileThatARecordingReplacedIsHeardAsItIsNow)
{
    WriteSine("low.wav", 8000, 500, 1);
    WriteSine("high.wav", 8000, 1500, 1);
    AnsweredCall(0);
    board.StartHearing(0);
    // Both rounds record to the same path. In the second, the playback must give the new recording
    // and not sound kept from the first.
    for (const char* voice : {"low.wav", "high.wav"}) {
        SCOPED_TRACE(voice);
        ASSERT_TRUE(board.Say(0, voice));
        ASSERT_EQ(board.DrvRecordFile(0, ".\\message.wav", "", 1, 0, 0, 0), 0);
        AdvanceBy(500);
        board.DrvStopRecord(0);
        // Drops what was heard while recording, so the next take holds the playback alone.
        Heard(0);
        ASSERT_EQ(board.DrvPlayFile(0, ".\\message.wav", -1, 0, 0), 0);
        AdvanceBy(500);
        const Samples heard = Heard(0);
        EXPECT_EQ(heard, ReadAudioFile(folder / "message.wav").samples);
    }
}

TEST_F(SimBoardSoundTest, AFileAtAnotherRateIsHeardAtItsOwnPitch)
{
    WriteSine("music.wav", 44100, 1000, 1);
    AnsweredCall(0);
    board.StartHearing(0);
    ASSERT_EQ(board.DrvPlayFile(0, "music.wav", -1, 0, 0), 0);
    AdvanceBy(1000);
    const Samples heard = Heard(0);
    // Leaves out the first and last 100 ms, where the sound starts and stops. Played sample for
    // sample without conversion, the tone would be heard at about 181 Hz (1000 x 8000 / 44100).
    EXPECT_GT(ToneShare(heard, 800, 6400, 1000), 0.99);
    // Checks loudness as well as pitch: a sine with a peak of 6000 has a root mean square of about
    // 4243.
    EXPECT_NEAR(std::sqrt(Energy(heard, 800, 6400) / 6400), 6000 / std::sqrt(2.0), 100);
}

TEST_F(SimBoardSoundTest, ALiveVoiceIsHeardFromNowOnWithGapsAsSilence)
{
    CallInProgress();
    board.StartHearing(2);
    AdvanceBy(100);
    // A constant level lets the checks below find each piece by counting equal samples.
    std::vector<std::int16_t> speech(800, 1000);
    ASSERT_TRUE(board.SayLive(0, speech.data(), speech.size()));  // 100 ms from now
    EXPECT_TRUE(board.Channel(0).liveVoice);
    AdvanceBy(300);
    ASSERT_TRUE(board.SayLive(0, speech.data(), speech.size()));  // after a gap
    // No more than half a second ahead of the board's time is kept.
    std::vector<std::int16_t> flood(8000, 2000);
    // Accepted, though only part is kept. The time is 400 ms, sample 3200, so the half second
    // ahead ends at 7200. The second speech fills 3200 to 4000, which leaves room for 3200 of the
    // flood's 8000 samples.
    ASSERT_TRUE(board.SayLive(0, flood.data(), flood.size()));
    AdvanceBy(1000);
    const Samples heard = Heard(2);
    // 100 + 300 + 1000 ms at 8 samples each. Silence counts too, so positions in the result match
    // the board's time.
    ASSERT_EQ(heard.size(), 11200u);
    EXPECT_EQ(Energy(heard, 0, 800), 0);
    EXPECT_EQ(std::count(heard.begin() + 800, heard.begin() + 1600, 1000), 800);
    EXPECT_EQ(Energy(heard, 1600, 1600), 0);
    EXPECT_EQ(std::count(heard.begin() + 3200, heard.begin() + 4000, 1000), 800);
    EXPECT_EQ(std::count(heard.begin() + 4000, heard.begin() + 7200, 2000), 3200);
    EXPECT_EQ(Energy(heard, 7200, 4000), 0);

    ASSERT_TRUE(board.Say(0, ""));
    EXPECT_FALSE(board.Channel(0).liveVoice);
}

TEST_F(SimBoardSoundTest, APartyNotOnItsLineHearsAndSaysNothing)
{
    WriteSine("voice.wav", 8000, 500, 1);
    ASSERT_TRUE(board.Say(0, "voice.wav"));
    ASSERT_TRUE(board.Say(2, "voice.wav"));
    board.StartHearing(0);
    ASSERT_EQ(board.DrvRecordFile(2, "line.wav", "", 1, 0, 0, 0), 0);
    ASSERT_EQ(board.DrvConnect(2, 10, 0, 10), 0);
    board.DrvPlayFile(0, "voice.wav", -1, 0, 0);
    // The trunk has a caller but is not answered, and extension 2 has its handset down, so neither
    // party is on its line although the two channels are joined.
    ASSERT_TRUE(board.IncomingCall(0, std::string("1")));  // rings: not answered yet
    AdvanceBy(500);
    EXPECT_EQ(Energy(Heard(0), 0, 4000), 0);
    board.DrvStopRecord(2);
    const AudioFileFacts line = ReadAudioFile(folder / "line.wav");
    // The recording still runs for the full 500 ms; it holds 4000 frames of silence rather than
    // none.
    EXPECT_EQ(line.frames, 4000);
    EXPECT_EQ(Energy(line.samples, 0, 4000), 0);
}

TEST_F(SimBoardSoundTest, WhatNobodyTakesIsKeptForAMinuteAtMost)
{
    AnsweredCall(0);
    board.StartHearing(0);
    board.DrvStartTone(0, 1, 0, 0);
    AdvanceBy(90'000);
    const Samples heard = Heard(0);
    // Of the 90 s of tone, no more than the board's limit is left to take.
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(SimBoard::kMaxUntakenHeardMs * 8));
    board.StopHearing(0);
    std::int16_t sample = 0;
    // Once hearing stops, a take returns 0 samples.
    EXPECT_EQ(board.TakeHeard(0, &sample, 1), 0u);
}

}  // namespace
}  // namespace switchboard::testing
