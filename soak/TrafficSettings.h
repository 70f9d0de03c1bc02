#pragma once

#include <cstdint>

namespace switchboard::traffic {

// How busy the outside world is and what its people tend to do. Rates are per line; choices are
// weights (relative, not percentages) or chances in a thousand.
struct TrafficSettings {
    // --- How often ---
    int outsideCallsPerTrunkHour = 20;  // calls that arrive on each outside line
    int liftsPerExtensionHour = 10;     // times each extension user lifts to make a call
    int lineCutsPerLineDay = 6;         // lines lost and restored, trunks and extensions alike
    int cutRestoredBeforePollPerMille = 400;  // of those, back before the program's next poll
    int hangUpAnyMomentPerMille = 12;         // at each look a party takes, it may simply hang up

    // --- Outside callers ---
    // Caller IDs: none, empty, an 11-digit number, 32 bytes of anything, 40 digits.
    int callerIdWeights[5] = {15, 5, 65, 10, 5};
    // At the menu: leave a message, hear it, goodbye, an extension, junk keys, silence.
    int menuWeights[6] = {25, 15, 10, 30, 10, 10};
    int validExtensionPerMille = 700;  // the number keyed names an extension of the board
    int endNumberWithHashPerMille = 850;
    int speakMessagePerMille = 500;         // a message is spoken from an audio file, not silence
    int speakInCallPerMille = 150;          // a party in a call speaks an audio file, not silence
    int giveUpRingingQuicklyPerMille = 30;  // hang up within a poll or two of calling

    // --- Extension users ---
    // Lift to: dial out, call an extension, a wrong first key, say nothing, lift-keys-put-down
    // within one poll, a burst of keys at once.
    int liftWeights[6] = {30, 35, 8, 5, 10, 12};
    int answerRingPerMille = 700;

    // --- Outside parties that the board dials ---
    int answerDialOutPerMille = 600;
};

}  // namespace switchboard::traffic
