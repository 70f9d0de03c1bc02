#pragma once

// Why the board's driver library could not be used, for whoever shows it to a person. Only the
// Windows binding finds such problems; the window's texts about them build everywhere.

#include <string>

namespace switchboard {

// The kinds of problem a person acts on differently.
enum class LibraryProblem {
    None,
    Missing,         // not in the program folder
    WrongBitness,    // a library for the other bitness, or for another processor
    NotALibrary,     // not a Windows DLL at all
    MissingExports,  // loaded, but lacking operations the program calls
    CannotLoad,      // anything else Windows refused it for
};

struct LibraryLoadFailure {
    LibraryProblem problem = LibraryProblem::None;
    std::string text;  // UTF-8: what is wrong and what to do, in full
};

}  // namespace switchboard
