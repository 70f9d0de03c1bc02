#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"
#include "simboard/SimBoardWorld.h"

namespace switchboard::runner {

// The files of `listen`: what the party on a channel hears, from the moment of the listen on,
// as a WAV file (8 kHz, mono, 16-bit; put in place when it ends, like a recording of the board).
class HeardFiles {
public:
    // From now on writes what the party on `ch` hears into `path` (UTF-8), for the script's
    // `line`. False, with the reason in `problem`, when the file cannot be made.
    bool Add(SimBoardWorld& board, int ch, const std::string& path, int line, std::string& problem);
    // Writes what has been heard up to the board's present. A file that this fills (a WAV file
    // holds 74 h 33 min) is put in place and ends its listen; returns what to say of each.
    std::vector<std::string> CatchUp(SimBoardWorld& board);
    // The board was replaced by `board`: hears the same channels on it from now on.
    void Follow(SimBoardWorld& board);
    // Ends every file; returns what went wrong with any, one line each.
    std::vector<std::string> Finish(SimBoardWorld& board);
    bool Empty() const { return files_.empty(); }

    // The file of each listen still writing, as Add was given it, and the script line of its
    // listen.
    struct Writing {
        std::string path;
        int line;
    };
    std::vector<Writing> Files() const;

private:
    std::vector<std::string> EndFullFiles(SimBoardWorld& board);

    struct File {
        int channel;
        std::string path;
        int line;
        std::unique_ptr<audio::RecordingFile> writer;
    };
    static std::string FailureText(const File& file);
    std::vector<File> files_;
};

}  // namespace switchboard::runner
