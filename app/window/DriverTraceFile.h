#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include <wx/string.h>

#include "audio/FileHandles.h"
#include "boarddriver/BoardDriver.h"

namespace switchboard {

// SWITCHBOARD_TRACE=FILE: the program appends every driver call to FILE, one a line, as the
// runner's --trace writes them (TracingDriver), with the local wall-clock time to the
// millisecond: `2026-12-15 10:39:50.123 DrvGetCallerId(0,32) = 11 "13800138000"`. Each line is
// on disk once its call has returned, so a trace survives a crash of the program or the board.

// The time of a trace line: local time, `YYYY-MM-DD HH:MM:SS.mmm`.
std::string WallClockText(std::chrono::system_clock::time_point at);

// The trace file as a stream: what is written goes to the file at every flush. A write that
// the file refuses (a full disk) ends the trace there: the file takes nothing more and the
// program runs on; the failure is told once, by TakeFailure.
class DriverTraceStream : public std::ostream {
public:
    DriverTraceStream(audio::FileHandle file, std::string path);
    ~DriverTraceStream() override;

    // The first time after a write failed: what to tell the user (UTF-8). Otherwise "".
    std::string TakeFailure();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(audio::FileHandle file, std::string path);
        std::string failure;  // why the trace ended, once it did
        bool told = false;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

    private:
        audio::FileHandle file_;
        std::string path_;
        std::string pending_;
    };
    Buffer buffer_;
};

// A trace file opened for appending, or why it could not be opened.
struct DriverTraceFile {
    std::unique_ptr<DriverTraceStream> stream;  // null when it could not be opened
    std::string problem;                        // UTF-8, when it could not be opened
};
// Opens only a regular file (made when missing), never waiting for a reader: a named pipe, a
// folder or a device is refused, with what it is in `problem`.
DriverTraceFile OpenDriverTraceFile(const wxString& path);

// `driver` wrapped so that every call is written to `out` (which must outlive the result).
std::unique_ptr<BoardDriver> TracedDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out);

}  // namespace switchboard
