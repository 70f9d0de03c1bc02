#pragma once

// The board check, for whoever brings up a real board: `switchboard-sim --check-board`, run
// beside the board's driver library. It is safe on live hardware: it opens the board, reads
// every channel's type, line state and line voltage, and closes the board again. Nothing rings,
// dials, plays, records or sets anything up: the only driver calls are DrvOpen, DrvGetErrorText
// (after a failed open), DrvGetChannelCount, DrvGetChannelType, DrvLineState, DrvLineVoltage and
// DrvClose. The report, in Chinese like the window, goes to the console and to a file to send us.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "boarddriver/BoardDriver.h"

namespace switchboard::runner {

// The report's file, beside the runner and the library.
inline constexpr const char* kBoardCheckReport = "board-check.txt";

// What was found of the program and its library before the board is touched.
struct LibraryFindings {
    std::vector<std::string> about;  // lines on the program and the library's file
    struct Export {
        int number;
        std::string name;
        bool present;
    };
    std::vector<Export> exports;            // every operation the program calls; empty when
                                            // the library could not be read
    std::vector<std::string> otherExports;  // the library's exports the program does not call
    std::string problem;  // why the library cannot be used, in full; empty when it can
};

// Writes the report on `library` and, when it can be used, on the board behind `driver`.
// `convention`, asked after the board's calls, says what they showed of the library's calling
// convention. 0 when the board opened and closed again, 1 otherwise.
int CheckBoard(const LibraryFindings& library, BoardDriver& driver,
               const std::function<std::string()>& convention, std::ostream& report);

// The report's name for a line state (DrvLineState): "0 空闲" and so on.
std::string LineStateText(int lineState);

}  // namespace switchboard::runner
