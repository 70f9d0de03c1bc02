#pragma once

/* The simulated board built as the board's driver library, ONDRELDRV.dll (Windows only).
 *
 * The library exports every driver operation by the number the binding calls it by, without a
 * name, as the real library does; their texts are GBK (code page 936). It also exports, by
 * name, what a person or a scenario does to the board, and what the board is doing: the
 * functions below, a plain C interface. Their texts are UTF-8, as inside the program.
 *
 * One board per process: the library's. It is made at the first call of either kind, laid out
 * by SWITCHBOARD_SIM_CHANNELS and failing to open when SWITCHBOARD_SIM_OPEN_ERROR is set, as
 * the program's own simulated board. Every export may be called from any thread; calls are
 * taken one at a time.
 *
 * Time: at first the board follows the wall clock, counted from the board's making, so a
 * program that knows nothing of the simulation (the window on this library) runs on it as on a
 * real board. SimUseVirtualTime switches to virtual time for good: then only SimAdvanceTo moves
 * it, as the scenario runner needs; called first, before the board is made, it starts the board
 * at 0 ms, so runs repeat exactly.
 *
 * A program that loads this library by its full path finds these by name with GetProcAddress;
 * declare the pointer with decltype, e.g. `decltype(&SimIncomingCall) ring = ...`. */

#ifdef __cplusplus
#include <cstdint>
#define SIMBOARD_EXTERN_C extern "C"
#else
#include <stdint.h>
#define SIMBOARD_EXTERN_C
#endif

#if defined(SIMBOARD_LIBRARY_BUILDING)
#define SIMBOARD_LIBRARY_API SIMBOARD_EXTERN_C __declspec(dllexport)
#else
#define SIMBOARD_LIBRARY_API SIMBOARD_EXTERN_C
#endif

/* Who is on the far side of a trunk: SimChannelView.party. */
enum {
    SIM_PARTY_NONE = 0,              /* the line is free, or the program holds it seized */
    SIM_PARTY_RINGING_IN = 1,        /* an outside caller rings the trunk */
    SIM_PARTY_ANSWERED = 2,          /* the program answered the caller */
    SIM_PARTY_HUNG_UP = 3,           /* the far end has gone */
    SIM_PARTY_DIALLED = 4,           /* the program dialled out; the called phone rings */
    SIM_PARTY_ANSWERED_DIAL_OUT = 5, /* the called party answered */
};

enum { SIM_TEXT_SIZE = 64, SIM_REASON_SIZE = 256, SIM_PATH_SIZE = 1024 };

/* One channel as a person beside the board sees it (SimBoard's SimChannelState). Flags are 0 or
 * 1; texts are UTF-8, zero-terminated, cut at a whole character when longer than their field. */
typedef struct SimChannelView {
    int32_t type;      /* channel type code */
    int32_t lineState; /* what DrvLineState answers */
    int32_t cut;
    int32_t offHook; /* trunk seized or answered, or handset up */
    int32_t ringing; /* extension ringing, or trunk ringing in */
    int32_t hasCallerId;
    int32_t playing;
    int32_t queueRemaining; /* queued files not reached yet */
    int32_t recording;
    int32_t tone;
    int32_t connectedTo; /* -1: none */
    int32_t party;       /* SIM_PARTY_... */
    int32_t dtmfWaiting; /* keys queued for DrvGetDtmf */
    int32_t releaseCount;
    int32_t voltage;
    int32_t liveVoice;            /* the party speaks through a microphone (SimSayLive) */
    char ringText[SIM_TEXT_SIZE]; /* caller text on a ringing extension's display */
    char callerId[SIM_TEXT_SIZE];
    char dialledDigits[SIM_TEXT_SIZE]; /* last dial-out, final '#' stripped */
    char dialledRaw[SIM_TEXT_SIZE];    /* last dial-out exactly as given */
    char dialCallingNumber[SIM_TEXT_SIZE];
    char playingPath[SIM_PATH_SIZE];   /* as the program gave it */
    char recordingPath[SIM_PATH_SIZE]; /* as the program gave it */
    char voicePath[SIM_PATH_SIZE];     /* what the party on the line says; "": silence */
    /* The channel's latest recording that failed, as the program gave it, and why; kept until
     * a later recording ends in place. "" when there is none. */
    char failedRecordingPath[SIM_PATH_SIZE];
    char failedRecordingReason[SIM_REASON_SIZE];
    /* Extension: the caller text of the ring its handset answered, while the handset is up. */
    char answeredRingText[SIM_TEXT_SIZE];
} SimChannelView;

/* What the board could not do: SimNoticeView.kind. */
enum {
    SIM_NOTICE_RECORDING_FAILED = 0, /* thrown away; an earlier file of that name is kept */
    SIM_NOTICE_UNREADABLE_AUDIO = 1, /* a file given to play cannot be read; once per file */
    SIM_NOTICE_RECORDING_FULL = 2,   /* ended by itself, in place, at the most its file holds */
};

/* Something the board could not do, as SimBoard's BoardNotice. Texts as in SimChannelView. */
typedef struct SimNoticeView {
    int32_t kind;    /* SIM_NOTICE_... */
    int32_t channel; /* -1: no channel */
    int64_t atMs;
    char path[SIM_PATH_SIZE]; /* as the program gave it */
    char reason[SIM_REASON_SIZE];
} SimNoticeView;

/* --- The board --- */

/* Replaces the board with one of this layout ("2,2,1,1": type codes, as
 * SWITCHBOARD_SIM_CHANNELS), keeping the time and the open error. 1 when replaced; 0 for a
 * malformed layout, and the board stays. */
SIMBOARD_LIBRARY_API int SimSetChannels(const char* layout);
/* DrvOpen fails with this text from now on; null or "" lets it open. */
SIMBOARD_LIBRARY_API void SimSetOpenError(const char* text);
SIMBOARD_LIBRARY_API int SimChannelCount(void);
/* 1 after a DrvOpen that succeeded and before DrvClose. */
SIMBOARD_LIBRARY_API int SimIsOpen(void);

/* --- Time, in milliseconds of the board --- */

SIMBOARD_LIBRARY_API void SimUseVirtualTime(void);
SIMBOARD_LIBRARY_API int64_t SimNowMs(void);
/* Moves virtual time forward to `ms` (an earlier time changes nothing), running what falls due
 * on the way. Under the wall clock it changes nothing. */
SIMBOARD_LIBRARY_API void SimAdvanceTo(int64_t ms);

/* --- The outside world. Each answers 1 when it had an effect, 0 when not (a channel outside
 * the board, a line that cannot do it), as SimBoard's own. --- */

/* An outside call rings an idle trunk; `callerId` null or "": no caller ID. */
SIMBOARD_LIBRARY_API int SimIncomingCall(int ch, const char* callerId);
/* The caller or the dialled party hangs up. */
SIMBOARD_LIBRARY_API int SimFarEndHangup(int ch);
/* The party a trunk dialled answers. */
SIMBOARD_LIBRARY_API int SimAnswerDialOut(int ch);
SIMBOARD_LIBRARY_API int SimLiftHandset(int ch);
SIMBOARD_LIBRARY_API int SimPutDownHandset(int ch);
/* Keys 0-9 * # A-D, queued as received; needs a party on a trunk, a lifted handset on an
 * extension. */
SIMBOARD_LIBRARY_API int SimPressKeys(int ch, const char* keys);
/* The party on the line speaks this audio file from now on (resolved as the program's paths,
 * against the current directory); "" is silence. */
SIMBOARD_LIBRARY_API int SimSay(int ch, const char* audioPath);
/* The party on the line speaks these `count` samples (8 kHz mono 16-bit), as a microphone gives
 * them, right after what it spoke live before; replaces a SimSay voice until the next SimSay. */
SIMBOARD_LIBRARY_API int SimSayLive(int ch, const int16_t* samples, int count);
SIMBOARD_LIBRARY_API int SimCutLine(int ch);
SIMBOARD_LIBRARY_API int SimRestoreLine(int ch);

/* --- Sound: what the party on a line hears, 8 kHz mono 16-bit, in the board's time --- */

/* From now on the board keeps what the party on `ch` hears, until SimStopHearing. */
SIMBOARD_LIBRARY_API int SimStartHearing(int ch);
SIMBOARD_LIBRARY_API void SimStopHearing(int ch);
/* Moves what the party on `ch` has heard up to now, oldest first, into `buffer` (at most `size`
 * samples) and answers how many. */
SIMBOARD_LIBRARY_API int SimTakeHeard(int ch, int16_t* buffer, int size);

/* --- Observation --- */

/* Fills `view` with channel `ch`; `viewSize` is sizeof(SimChannelView) as the caller knows it,
 * so a caller built against another layout is refused. 1 when filled; 0 for a channel outside
 * the board, a null view or a size that differs. */
SIMBOARD_LIBRARY_API int SimGetChannel(int ch, SimChannelView* view, int viewSize);
/* Takes the oldest notice not taken yet into `notice` (`noticeSize` as for SimGetChannel). 1
 * when one was taken; 0 when there is none, or for a null notice or a size that differs. */
SIMBOARD_LIBRARY_API int SimTakeNotice(SimNoticeView* notice, int noticeSize);
