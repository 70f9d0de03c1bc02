#include "audio/AudioFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <limits>
#include <random>
#include <regex>
#include <system_error>
#include <utility>

#include "audio/FileHandles.h"
#include "audio/RateConverter.h"

namespace switchboard::audio {
namespace {

// The library's words for the last error of `file` (or of the last open, for null), without
// the preamble it puts before the system's own words ("System error : File too large.").
std::string LibraryError(SNDFILE* file)
{
    std::string text = sf_strerror(file);
    const std::string preamble = "System error : ";
    if (text.rfind(preamble, 0) == 0) text.erase(0, preamble.size());
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// An audio file open for reading, only if it is a regular file; closed when it goes.
struct OpenedAudio {
    FileHandle descriptor;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::string problem;  // why it is not open

    explicit OpenedAudio(const std::string& hostPath)
    {
        descriptor = OpenRegularFile(hostPath, problem);
        if (!descriptor.IsOpen()) return;
        file = sf_open_fd(descriptor.Get(), SFM_READ, &info, SF_FALSE);
        if (file == nullptr) problem = LibraryError(nullptr);
    }
    ~OpenedAudio()
    {
        if (file != nullptr) sf_close(file);
    }
    OpenedAudio(const OpenedAudio&) = delete;
    OpenedAudio& operator=(const OpenedAudio&) = delete;
};

int BytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 2;
    }
}

bool EndsWithVoc(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".voc";
}

// A name no other recording of this process, or of another process in the same folder, uses:
// ".<name>.part-<process token>-<serial>". RemoveAbandonedRecordings knows it by this pattern.
std::string TemporaryNameFor(const std::string& hostPath)
{
    static const unsigned processToken = std::random_device{}();
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path target = std::filesystem::u8path(hostPath);
    const std::string name = "." + target.filename().u8string() + ".part-" +
                             std::to_string(processToken) + "-" + std::to_string(++serial);
    return (target.parent_path() / std::filesystem::u8path(name)).u8string();
}

}  // namespace

bool IsRecordingTemporaryName(const std::string& name)
{
    static const std::regex pattern(R"(\..+\.part-[0-9]+-[0-9]+)");
    return std::regex_match(name, pattern);
}

int RemoveAbandonedRecordings(const std::filesystem::path& folder)
{
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (IsRecordingTemporaryName(path.filename().u8string()) && RemoveIfAbandoned(path))
            ++removed;
    }
    return removed;
}

std::string HostPath(const std::string& programPath)
{
    std::string path = programPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

AudioInfo ReadAudioInfo(const std::string& hostPath)
{
    AudioInfo result;
    const OpenedAudio audio(hostPath);
    const SF_INFO& info = audio.info;
    if (audio.file == nullptr) {
        result.problem = audio.problem;
    } else if (info.samplerate <= 0 || info.frames <= 0) {
        result.problem = "it holds no audio";
    } else if (!RateConverter::Converts(info.samplerate, kLineRate)) {
        // It would play for its length as silence.
        result.problem = "its rate, " + std::to_string(info.samplerate) +
                         " Hz, is outside the rate converter's range (at most " +
                         std::to_string(RateConverter::kLargestRatio) + " times above or below " +
                         std::to_string(kLineRate) + " Hz)";
    }
    if (!result.problem.empty()) return result;
    result.lengthMs = static_cast<std::int64_t>(info.frames) * 1000 / info.samplerate;
    result.bytesPerSecond =
        static_cast<std::int64_t>(info.samplerate) * info.channels * BytesPerSample(info.format);
    return result;
}

namespace {

constexpr std::int64_t kBlockFrames = 4096;

// A file already at the line rate is taken as it is, its channels averaged.
void ReadAtLineRate(SNDFILE* file, std::size_t channels, std::int64_t frames,
                    std::vector<std::int16_t>& out)
{
    std::vector<short> block(static_cast<std::size_t>(kBlockFrames) * channels);
    for (std::int64_t done = 0; done < frames;) {
        const sf_count_t read =
            sf_readf_short(file, block.data(), std::min(kBlockFrames, frames - done));
        if (read <= 0) break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(read) * channels; at += channels) {
            long sum = 0;
            for (std::size_t c = 0; c < channels; ++c) sum += block[at + c];
            out.push_back(static_cast<std::int16_t>(sum / static_cast<long>(channels)));
        }
        done += read;
    }
}

// Any other rate goes through libsamplerate, a block at a time, so a long file at a high rate
// never sits in memory as floats.
void ResampleToLineRate(SNDFILE* file, int rate, std::size_t channels, std::int64_t frames,
                        std::vector<std::int16_t>& out)
{
    RateConverter converter(rate, kLineRate, RateConverter::Quality::Medium);
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * channels);
    std::vector<float> mono(static_cast<std::size_t>(kBlockFrames));
    std::int64_t done = 0;
    bool lastBlock = false;
    while (!lastBlock) {
        sf_count_t read = 0;
        if (done < frames)
            read = sf_readf_float(file, block.data(), std::min(kBlockFrames, frames - done));
        if (read < 0) read = 0;
        done += read;
        lastBlock = read == 0 || done >= frames;
        for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c) sum += block[i * channels + c];
            mono[i] = sum / static_cast<float>(channels);
        }
        if (!converter.Convert(mono.data(), static_cast<std::size_t>(read), lastBlock, out)) return;
    }
}

}  // namespace

std::shared_ptr<const std::vector<std::int16_t>> DecodeAudio(const std::string& hostPath)
{
    const OpenedAudio audio(hostPath);
    if (audio.file == nullptr) return nullptr;
    const SF_INFO& info = audio.info;
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames <= 0) return nullptr;
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::int64_t frames =
        std::min<std::int64_t>(info.frames, std::int64_t{info.samplerate} * kMaxDecodedSeconds);
    auto samples = std::make_shared<std::vector<std::int16_t>>();
    samples->reserve(static_cast<std::size_t>(frames * kLineRate / info.samplerate) + 64);
    if (info.samplerate == kLineRate) {
        ReadAtLineRate(audio.file, channels, frames, *samples);
    } else {
        ResampleToLineRate(audio.file, info.samplerate, channels, frames, *samples);
    }
    if (samples->empty()) return nullptr;
    return samples;
}

namespace {

// A recording replaces a regular file (or a link), or takes a free name; anything else in its
// place (a folder, a named pipe, a device) is left alone.
std::string TargetProblem(const std::string& targetPath)
{
    std::error_code error;
    const std::filesystem::file_type type =
        std::filesystem::symlink_status(std::filesystem::u8path(targetPath), error).type();
    if (type == std::filesystem::file_type::not_found ||
        type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink)
        return {};
    if (error) return "cannot look at the file it replaces: " + error.message();
    return "the file it would replace is " + NotARegularFileText(type);
}

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& hostPath,
                                                     std::string& problem)
{
    SF_INFO info{};
    info.samplerate = kLineRate;
    info.channels = 1;
    info.format = (EndsWithVoc(hostPath) ? SF_FORMAT_VOC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    // Absolute, so the file lands where it was asked for even if the current directory changes
    // while it records.
    std::error_code error;
    const std::string targetPath =
        std::filesystem::absolute(std::filesystem::u8path(hostPath), error).u8string();
    if (error) {
        problem = error.message();
        return nullptr;
    }
    problem = TargetProblem(targetPath);
    if (!problem.empty()) return nullptr;
    std::string tempPath = TemporaryNameFor(targetPath);
    NewFile created = CreateNewFile(tempPath, problem);
    if (!created.writer.IsOpen()) {
        problem = "cannot create it: " + problem;
        return nullptr;
    }
    // The header is written at once: a full disk can refuse even that.
    SNDFILE* file = sf_open_fd(created.writer.Get(), SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr) {
        problem = "cannot create it: " + LibraryError(nullptr);
        created = {};  // closed first: Windows removes no open file
        std::filesystem::remove(std::filesystem::u8path(tempPath), error);
        return nullptr;
    }
    // The library reads a VOC file's length from the file itself, however long.
    const std::int64_t capacity =
        EndsWithVoc(hostPath) ? std::numeric_limits<std::int64_t>::max() : kLongestWavSamples;
    return std::unique_ptr<RecordingFile>(
        new RecordingFile(file, std::move(created), std::move(tempPath), targetPath, capacity));
}

RecordingFile::RecordingFile(void* file, NewFile created, std::string tempPath,
                             std::string targetPath, std::int64_t capacity)
    : file_(file),
      created_(std::move(created)),
      tempPath_(std::move(tempPath)),
      targetPath_(std::move(targetPath)),
      capacity_(capacity)
{
}

std::string LongestWavText()
{
    const std::int64_t seconds = kLongestWavSamples / kLineRate;
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min " +
           std::to_string(seconds % 60) + " s";
}

std::int64_t RecordingFile::Room() const { return capacity_ - samplesWritten_ - pendingSilence_; }

RecordingFile::~RecordingFile() { Finish(); }

bool RecordingFile::Write(const std::int16_t* samples, std::size_t count)
{
    if (file_ == nullptr || Failed()) return false;
    count =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), Room()));
    if (count == 0) return true;
    return WritePendingSilence() && WriteSamples(samples, count);
}

void RecordingFile::WriteSilence(std::size_t count)
{
    pendingSilence_ += std::min<std::int64_t>(static_cast<std::int64_t>(count), Room());
}

bool RecordingFile::WriteSamples(const std::int16_t* samples, std::size_t count)
{
    auto* file = static_cast<SNDFILE*>(file_);
    const sf_count_t written = sf_write_short(file, samples, static_cast<sf_count_t>(count));
    if (written > 0) samplesWritten_ += written;
    if (written == static_cast<sf_count_t>(count)) return true;
    Fail(LibraryError(file));
    return false;
}

// Silence is skipped over rather than written: the gap reads back as zeros and, where the file
// system allows, takes no room, so a silent line recorded for an hour costs next to nothing.
// The last sample is written so that the file really reaches its length.
bool RecordingFile::WritePendingSilence()
{
    std::int64_t count = std::exchange(pendingSilence_, 0);
    if (count == 0) return true;
    static const std::int16_t zeros[4096] = {};
    auto* file = static_cast<SNDFILE*>(file_);
    if (count > 1 && sf_seek(file, static_cast<sf_count_t>(count - 1), SEEK_CUR) >= 0) {
        if (!WriteSamples(zeros, 1)) return false;
        samplesWritten_ += count - 1;
        return true;
    }
    while (count > 0) {
        const auto part = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(std::size(zeros))));
        if (!WriteSamples(zeros, part)) return false;
        count -= static_cast<std::int64_t>(part);
    }
    return true;
}

void RecordingFile::Fail(const std::string& why)
{
    if (failure_.empty()) failure_ = why.empty() ? "the file system refused it" : why;
}

RecordingFile::End RecordingFile::Finish()
{
    if (end_) return *end_;
    if (!Failed()) WritePendingSilence();
    CloseFile();
    if (!Failed() && samplesWritten_ > 0) PutInPlace();
    if (Failed() || samplesWritten_ == 0) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(tempPath_), ignored);
    }
    created_.hold.Close();
    end_ = Failed() ? End::Failed : samplesWritten_ == 0 ? End::Empty : End::InPlace;
    return *end_;
}

// The header is completed on close, where the library keeps its errors to itself; so it is
// completed first here, where they can be seen. (What the close itself still appends, a VOC
// file's end mark, is not needed to read the file.)
void RecordingFile::CloseFile()
{
    auto* file = static_cast<SNDFILE*>(std::exchange(file_, nullptr));
    if (!Failed()) {
        sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        if (sf_error(file) != SF_ERR_NO_ERROR) Fail(LibraryError(file));
    }
    if (sf_close(file) != 0) Fail("closing it failed");
    const std::string closeProblem = created_.writer.Close();
    if (!closeProblem.empty()) Fail("closing it failed: " + closeProblem);
}

// Replacing a file by renaming over it makes ext4 write the new data out at once, which stalls a
// busy board; removing the old file first keeps the rename cheap (renaming it aside instead, to
// bring it back should the rename fail, costs a third of a busy board's time). Every write of the
// new file has succeeded by now, so only a rename that fails within one folder (an I/O error)
// could lose the old file. A reader sees the old file, then no file, then the whole new one:
// never a half-written one.
void RecordingFile::PutInPlace()
{
    const std::string problem = TargetProblem(targetPath_);
    if (!problem.empty()) {
        Fail(problem);
        return;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::u8path(targetPath_);
    std::filesystem::remove(target, error);
    if (!error) std::filesystem::rename(std::filesystem::u8path(tempPath_), target, error);
    if (error) Fail("cannot put it in place: " + error.message());
}

}  // namespace switchboard::audio
