#pragma once

#include <filesystem>
#include <ostream>

namespace switchboard::runner {

#ifdef _WIN32
// `switchboard-sim --check-board`: the board check (BoardCheck.h) on the driver library in
// `folder`, through the program's own binding, loaded as the program loads it. The report goes
// to `console` and, in UTF-8 with a byte-order mark and CR LF for Notepad, to
// board-check.txt in `folder`; a report that cannot be written is said on `errors`. 0 when the
// board opened and closed again, 1 otherwise.
int RunBoardCheck(const std::filesystem::path& folder, std::ostream& console, std::ostream& errors);
#endif

}  // namespace switchboard::runner
