/*
 * Keeps a list of open WAV writers, each tied to a channel, and moves the board's samples into
 * them. CatchUp does the moving: it drains a channel, gives the same samples to each writer of
 * that channel, then retires the writers that are full. The board starts hearing a channel with
 * its first file and stops when its last one ends. Add and Finish run CatchUp first, so sound from
 * before the call goes to the files that were open then.
 */
#include "runner/HeardFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace switchboard::runner {

bool HeardFiles::Add(SimBoardWorld& board, int ch, const std::string& path, int line,
                     std::string& problem)
{
    CatchUp(board);  // a second listener of a channel hears from now on, like the first did
    auto writer = audio::RecordingFile::Create(path, problem);
    if (!writer) return false;
    // Worked out before the new entry joins the list, or the entry would find itself and the board
    // would never be told to start.
    const bool heardAlready = std::any_of(files_.begin(), files_.end(),
                                          [ch](const File& file) { return file.channel == ch; });
    if (!heardAlready) board.StartHearing(ch);
    files_.push_back(File{ch, path, line, std::move(writer)});
    return true;
}

std::vector<std::string> HeardFiles::CatchUp(SimBoardWorld& board)
{
    // Room for one second at 8 kHz; the loop below keeps asking until the board has nothing more
    // to give.
    std::array<std::int16_t, 8000> heard;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const int ch = files_[i].channel;
        // Each channel is taken once, for all its files.
        if (std::any_of(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i),
                        [ch](const File& file) { return file.channel == ch; }))
            continue;
        while (const std::size_t count = board.TakeHeard(ch, heard.data(), heard.size())) {
            // A block of nothing but zeros is passed on as a length alone; a single other sample
            // sends the whole block through Write.
            const bool silent =
                std::all_of(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(count),
                            [](std::int16_t sample) { return sample == 0; });
            for (File& file : files_) {
                if (file.channel != ch) continue;
                if (silent) {
                    file.writer->WriteSilence(count);
                } else {
                    file.writer->Write(heard.data(), count);
                }
            }
        }
    }
    return EndFullFiles(board);
}

std::string HeardFiles::FailureText(const File& file)
{
    return "the file \"" + file.path + "\" of listen failed (" + file.writer->Failure() + ")";
}

std::vector<std::string> HeardFiles::EndFullFiles(SimBoardWorld& board)
{
    std::vector<std::string> ended;
    for (auto file = files_.begin(); file != files_.end();) {
        if (!file->writer->Full()) {
            ++file;
            continue;
        }
        // The text has to be made before the erase below, which destroys the entry and its writer.
        if (file->writer->Finish() == audio::RecordingFile::End::Failed) {
            ended.push_back(FailureText(*file));
        } else {
            ended.push_back("the listen at line " + std::to_string(file->line) + " into \"" +
                            file->path + "\" reached the most a WAV file holds (" +
                            audio::LongestWavText() + ") and ended there; the file holds it whole");
        }
        // Copied because the erase ends the entry. With two files on channel 3, the first to fill
        // leaves the other in the list, and the board goes on hearing channel 3 for it.
        const int ch = file->channel;
        file = files_.erase(file);
        if (std::none_of(files_.begin(), files_.end(),
                         [ch](const File& other) { return other.channel == ch; }))
            board.StopHearing(ch);
    }
    return ended;
}

std::vector<HeardFiles::Writing> HeardFiles::Files() const
{
    std::vector<Writing> files;
    for (const File& file : files_) files.push_back(Writing{file.path, file.line});
    return files;
}

void HeardFiles::Follow(SimBoardWorld& board)
{
    // The writers stay open, so each file runs on across the change of board. Nothing is drained
    // from the old board here: what it still holds reaches the files only if CatchUp ran on it
    // before.
    for (const File& file : files_) board.StartHearing(file.channel);
}

std::vector<std::string> HeardFiles::Finish(SimBoardWorld& board)
{
    // Files that this fills are finished and removed here already, so the loop below does not
    // finish them a second time.
    std::vector<std::string> problems = CatchUp(board);
    for (File& file : files_) {
        if (file.writer->Finish() == audio::RecordingFile::End::Failed)
            problems.push_back(FailureText(file));
        board.StopHearing(file.channel);
    }
    files_.clear();
    return problems;
}

}  // namespace switchboard::runner
