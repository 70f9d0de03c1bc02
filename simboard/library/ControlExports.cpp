// The named exports of the simulated board's library: what a person or a scenario does to the
// board, and what the board does, for the phone panel and the runner (SimBoardLibrary.h).

#define SIMBOARD_LIBRARY_BUILDING
#include "simboard/library/SimBoardLibrary.h"

#include <optional>
#include <string>

#include "boarddriver/TextConversion.h"
#include "simboard/library/LibraryBoard.h"

namespace {

using switchboard::SimBoard;
using switchboard::library::LibraryBoard;

// Runs the action on the library's one board and passes its result on. The actions therefore
// return types the C interface can use, with Flag or a cast applied inside them.
template <typename Action>
auto OnBoard(Action action)
{
    return LibraryBoard::Instance().Use(action);
}

std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

int Flag(bool value) { return value ? 1 : 0; }

// The size is deduced from the array itself, so the limit given to the copy cannot differ from the
// field's real size; a plain pointer would not compile.
template <std::size_t Size>
void CopyText(const std::string& text, char (&field)[Size])
{
    switchboard::CopyUtf8Cut(text, field, Size);
}

// Turns a channel's state into the flat view a C caller can read: truth values become 1 or 0, and
// texts are copied into the view's own arrays, so nothing in it points back into the board. A
// field added to the view has to be set here too.
void Fill(const switchboard::SimChannelState& state, SimChannelView& view)
{
    view.type = state.type;
    view.lineState = state.lineState;
    view.cut = Flag(state.cut);
    view.offHook = Flag(state.offHook);
    view.ringing = Flag(state.ringing);
    view.hasCallerId = Flag(state.hasCallerId);
    view.playing = Flag(state.playing);
    view.queueRemaining = state.queueRemaining;
    view.recording = Flag(state.recording);
    view.tone = Flag(state.tone);
    view.connectedTo = state.connectedTo;
    view.party = static_cast<int>(state.party);
    view.dtmfWaiting = state.dtmfWaiting;
    view.releaseCount = state.releaseCount;
    view.voltage = state.voltage;
    view.liveVoice = Flag(state.liveVoice);
    CopyText(state.ringText, view.ringText);
    CopyText(state.callerId, view.callerId);
    CopyText(state.dialledDigits, view.dialledDigits);
    CopyText(state.dialledRaw, view.dialledRaw);
    CopyText(state.dialCallingNumber, view.dialCallingNumber);
    CopyText(state.playingPath, view.playingPath);
    CopyText(state.recordingPath, view.recordingPath);
    CopyText(state.voicePath, view.voicePath);
    CopyText(state.failedRecordingPath, view.failedRecordingPath);
    CopyText(state.failedRecordingReason, view.failedRecordingReason);
    CopyText(state.answeredRingText, view.answeredRingText);
}

void Fill(const switchboard::BoardNotice& notice, SimNoticeView& view)
{
    // The number goes out unchanged, which is right only while the asserts below hold.
    view.kind = static_cast<std::int32_t>(notice.kind);
    view.channel = notice.channel;
    view.atMs = notice.atMs;
    CopyText(notice.path, view.path);
    CopyText(notice.reason, view.reason);
}

// The party codes of the C interface are OutsideParty's, in its order.
static_assert(SIM_PARTY_NONE == static_cast<int>(switchboard::OutsideParty::None));
// Fill casts the party straight to a number, so a change of order in OutsideParty must stop the
// build here rather than give callers the wrong party.
static_assert(SIM_PARTY_RINGING_IN == static_cast<int>(switchboard::OutsideParty::RingingIn));
static_assert(SIM_PARTY_ANSWERED == static_cast<int>(switchboard::OutsideParty::Answered));
static_assert(SIM_PARTY_HUNG_UP == static_cast<int>(switchboard::OutsideParty::HungUp));
static_assert(SIM_PARTY_DIALLED == static_cast<int>(switchboard::OutsideParty::Dialled));
static_assert(SIM_PARTY_ANSWERED_DIAL_OUT ==
              static_cast<int>(switchboard::OutsideParty::AnsweredDialOut));
// And the notice codes BoardNotice's kinds.
static_assert(SIM_NOTICE_RECORDING_FAILED ==
              static_cast<int>(switchboard::BoardNotice::Kind::RecordingFailed));
static_assert(SIM_NOTICE_UNREADABLE_AUDIO ==
              static_cast<int>(switchboard::BoardNotice::Kind::UnreadableAudio));
static_assert(SIM_NOTICE_RECORDING_FULL ==
              static_cast<int>(switchboard::BoardNotice::Kind::RecordingFull));

}  // namespace

// Goes to Replace directly because the board itself is exchanged. A layout that does not parse
// gives 0 and leaves the old board in place; otherwise the new board takes over the old one's
// time, open error and untaken notices.
int SimSetChannels(const char* layout)
{
    return Flag(LibraryBoard::Instance().Replace(TextOrEmpty(layout)));
}

void SimSetOpenError(const char* text)
{
    OnBoard([&](SimBoard& board) { board.SetOpenError(TextOrEmpty(text)); });
}

int SimChannelCount(void)
{
    return OnBoard([](SimBoard& board) { return board.ChannelCount(); });
}

int SimIsOpen(void)
{
    return OnBoard([](SimBoard& board) { return Flag(board.IsOpen()); });
}

// From here on the board no longer follows the steady clock, and SimAdvanceTo moves its time.
// Called before the board exists, it makes time start at 0 ms; a board already made keeps the time
// it has reached.
void SimUseVirtualTime(void) { LibraryBoard::Instance().UseVirtualTime(); }

int64_t SimNowMs(void)
{
    return OnBoard([](SimBoard& board) { return board.NowMs(); });
}

// `ms` is a point on the board's clock, not a step: at 1000, a call with 1500 moves time on by 500
// ms.
void SimAdvanceTo(int64_t ms)
{
    OnBoard([ms](SimBoard& board) { board.AdvanceTo(ms); });
}

int SimIncomingCall(int ch, const char* callerId)
{
    std::optional<std::string> number;
    // A null pointer and an empty text both mean a call without a number, which the board gets as
    // an empty optional.
    if (callerId != nullptr && *callerId != '\0') number = callerId;
    return OnBoard([&](SimBoard& board) { return Flag(board.IncomingCall(ch, number)); });
}

int SimFarEndHangup(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.FarEndHangup(ch)); });
}

int SimAnswerDialOut(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.AnswerDialOut(ch)); });
}

int SimLiftHandset(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.LiftHandset(ch)); });
}

int SimPutDownHandset(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.PutDownHandset(ch)); });
}

int SimPressKeys(int ch, const char* keys)
{
    return OnBoard([&](SimBoard& board) { return Flag(board.PressKeys(ch, TextOrEmpty(keys))); });
}

int SimSay(int ch, const char* audioPath)
{
    return OnBoard([&](SimBoard& board) { return Flag(board.Say(ch, TextOrEmpty(audioPath))); });
}

int SimSayLive(int ch, const int16_t* samples, int count)
{
    // A negative count has to be refused before the cast, where -1 would turn into a huge unsigned
    // length. A count of 0 is passed on.
    if (samples == nullptr || count < 0) return 0;
    return OnBoard([&](SimBoard& board) {
        return Flag(board.SayLive(ch, samples, static_cast<std::size_t>(count)));
    });
}

int SimCutLine(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.CutLine(ch)); });
}

int SimRestoreLine(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.RestoreLine(ch)); });
}

int SimStartHearing(int ch)
{
    return OnBoard([ch](SimBoard& board) { return Flag(board.StartHearing(ch)); });
}

void SimStopHearing(int ch)
{
    OnBoard([ch](SimBoard& board) { board.StopHearing(ch); });
}

int SimTakeHeard(int ch, int16_t* buffer, int size)
{
    // A size of 0 or less is answered here, before the cast to an unsigned size. The 0 returned is
    // the same as when there is no sound to take.
    if (buffer == nullptr || size <= 0) return 0;
    return OnBoard([&](SimBoard& board) {
        return static_cast<int>(board.TakeHeard(ch, buffer, static_cast<std::size_t>(size)));
    });
}

int SimGetChannel(int ch, SimChannelView* view, int viewSize)
{
    // The caller states the size of its own structure. If it was built with a shorter
    // SimChannelView, Fill would write past the end of it, so a differing size gives 0 and nothing
    // is written.
    if (view == nullptr || viewSize != static_cast<int>(sizeof(SimChannelView))) return 0;
    return OnBoard([&](SimBoard& board) {
        // Channels count from 0: on a board of 8, channel 7 is filled in, while 8 and -1 give 0
        // and leave the view untouched.
        if (ch < 0 || ch >= board.ChannelCount()) return 0;
        Fill(board.Channel(ch), *view);
        return 1;
    });
}

int SimTakeNotice(SimNoticeView* view, int viewSize)
{
    // Checked before the notice is taken, because taking removes it; a refused call loses none.
    if (view == nullptr || viewSize != static_cast<int>(sizeof(SimNoticeView))) return 0;
    // Asks LibraryBoard rather than the board, since it also holds the notices carried over from
    // replaced boards, and hands out the oldest first.
    const std::optional<switchboard::BoardNotice> notice = LibraryBoard::Instance().TakeNotice();
    // 0 also means that no notice waits, so a caller with a correct view can repeat the call until
    // it returns 0.
    if (!notice) return 0;
    Fill(*notice, *view);
    return 1;
}
