#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <wx/string.h>

#include "boarddriver/BoardDriver.h"

namespace switchboard {

// SWITCHBOARD_TRACE=FILE: the program appends every driver call to FILE, one a line, as the
// runner's --trace writes them (TracingDriver), with the local wall-clock time to the
// millisecond: `2026-12-15 10:39:50.123 DrvGetCallerId(0,32) = 11 "13800138000"`. Each line is
// on disk once its call has returned, so a trace survives a crash of the program or the board.

// The time of a trace line: local time, `YYYY-MM-DD HH:MM:SS.mmm`.
std::string WallClockText(std::chrono::system_clock::time_point at);

// A trace file opened for appending, or why it could not be opened.
struct DriverTraceFile {
    std::unique_ptr<std::ofstream> stream;  // null when it could not be opened
    std::string problem;                    // UTF-8, when it could not be opened
};
DriverTraceFile OpenDriverTraceFile(const wxString& path);

// `driver` wrapped so that every call is written to `out` (which must outlive the result).
std::unique_ptr<BoardDriver> TracedDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out);

}  // namespace switchboard
