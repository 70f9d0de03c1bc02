#pragma once

// The simulated board's contact with audio files: how long a prompt plays, what a caller's voice
// sounds like at 8 kHz, and the files that recordings write. libsndfile does the formats.
// Paths are UTF-8 here as everywhere in the program; on Windows files are opened by their wide
// names, so a program folder named in Chinese works as any other.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/FileHandles.h"

namespace switchboard::audio {

// The sample rate and format of every recording, and of the voices mixed into them.
inline constexpr int kLineRate = 8000;
inline constexpr int kLineBytesPerSecond = kLineRate * 2;  // mono, 16 bits

// A path as the program spells it ("..\..\demowav\select.wav") made into one the host can open;
// relative paths stay relative to the current directory.
std::string HostPath(const std::string& programPath);

// Audio files are read only when they are regular files: a named pipe or a device is refused at
// once, never waited on. A file at a rate the rate converter cannot take to the line's cannot
// be played either.
struct AudioInfo {
    std::int64_t lengthMs = 0;        // 0 for a file that cannot be read
    std::int64_t bytesPerSecond = 0;  // at the file's own rate and sample size
    std::string problem;              // why it cannot be played, when lengthMs is 0
};
AudioInfo ReadAudioInfo(const std::string& hostPath);

// The file as a line carries it: 8 kHz mono 16-bit, channels averaged, resampled with
// libsamplerate when the file has another rate, at most kMaxDecodedSeconds long (a longer file
// is silent past that). Null when the file cannot be read or is empty.
inline constexpr int kMaxDecodedSeconds = 600;
std::shared_ptr<const std::vector<std::int16_t>> DecodeAudio(const std::string& hostPath);

// A recording in progress. Samples go to a hidden temporary file beside the target; Finish
// renames it into place, so readers never see half a file and the last recording to end wins.
// Creative VOC when the name ends in ".voc" (any case), WAV otherwise.
//
// Every write is checked. A recording that the file system refuses (the disk is full, the file
// grew past a limit) has failed: it takes no more samples, and Finish throws it away, leaving
// the file it would have replaced as it was. So does a recording of no samples at all, without
// failing: an empty recording never replaces the last real one.
//
// A WAV file's header counts its bytes in 32 bits, so it holds kLongestWavSamples at most (74 h
// 33 min at 8 kHz). A recording that reaches that is full: it takes no more, and Finish puts it
// in place whole, with a header that tells its true length.
inline constexpr std::int64_t kLongestWavSamples = (0xFFFF'FFFFll - 4095) / 2;
// "74 h 33 min 55 s": how long that is, for messages.
std::string LongestWavText();

class RecordingFile {
public:
    // Null when the recording cannot start, with the reason in `problem`.
    static std::unique_ptr<RecordingFile> Create(const std::string& hostPath, std::string& problem);
    ~RecordingFile();  // an unfinished recording is finished
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // False once the recording has failed (now or before). Of a write that would take it past
    // its room, only what fits is kept.
    bool Write(const std::int16_t* samples, std::size_t count);
    void WriteSilence(std::size_t count);
    // How many more samples the file holds; once none, it is full.
    std::int64_t Room() const;
    bool Full() const { return Room() == 0; }

    enum class End {
        InPlace,  // the file is in place
        Empty,    // no samples: thrown away, the file before it kept
        Failed,   // thrown away, the file before it kept; Failure() says why
    };
    End Finish();

    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // Samples the file really holds (silence not written out yet does not count).
    std::int64_t SamplesWritten() const { return samplesWritten_; }
    const std::string& TargetPath() const { return targetPath_; }

private:
    RecordingFile(void* file, NewFile created, std::string tempPath, std::string targetPath,
                  std::int64_t capacity);
    bool WriteSamples(const std::int16_t* samples, std::size_t count);
    bool WritePendingSilence();
    void Fail(const std::string& why);
    void CloseFile();
    void PutInPlace();

    void* file_;  // SNDFILE*, kept out of this header; null once closed
    NewFile created_;
    std::string tempPath_;
    std::string targetPath_;
    std::int64_t capacity_;            // the most samples the file holds
    std::int64_t pendingSilence_ = 0;  // samples of silence not yet in the file (days of it
                                       // outgrow a 32-bit size_t)
    std::int64_t samplesWritten_ = 0;
    std::string failure_;
    std::optional<End> end_;
};

// Removes from `folder` (not below it) the temporary files of recordings that a killed run left:
// regular files named exactly as RecordingFile names them, that no running recording holds.
// Returns how many it removed.
int RemoveAbandonedRecordings(const std::filesystem::path& folder);
bool IsRecordingTemporaryName(const std::string& name);

}  // namespace switchboard::audio
