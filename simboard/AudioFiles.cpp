#include "simboard/AudioFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "simboard/FileHandles.h"

namespace switchboard::sim {
namespace {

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
        if (file == nullptr) problem = sf_strerror(nullptr);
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

// A name no other recording of this process, or of another process in the same folder, uses.
std::string TemporaryNameFor(const std::string& hostPath)
{
    static const unsigned processToken = std::random_device{}();
    static std::atomic<unsigned> serial{0};
    std::filesystem::path target(hostPath);
    std::string name = "." + target.filename().string() + ".part-" + std::to_string(processToken) +
                       "-" + std::to_string(++serial);
    return (target.parent_path() / name).string();
}

}  // namespace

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
    }
    if (!result.problem.empty()) return result;
    result.lengthMs = static_cast<std::int64_t>(info.frames) * 1000 / info.samplerate;
    result.bytesPerSecond =
        static_cast<std::int64_t>(info.samplerate) * info.channels * BytesPerSample(info.format);
    return result;
}

std::shared_ptr<const std::vector<std::int16_t>> LoadVoice(const std::string& hostPath)
{
    const OpenedAudio audio(hostPath);
    if (audio.file == nullptr) return nullptr;
    SNDFILE* file = audio.file;
    const SF_INFO& info = audio.info;
    const std::int64_t rate = info.samplerate;
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::int64_t frames = std::min<std::int64_t>(info.frames, rate * kMaxVoiceSeconds);
    auto voice = std::make_shared<std::vector<std::int16_t>>();
    if (rate > 0 && channels > 0) {
        voice->reserve(static_cast<std::size_t>(frames * kLineRate / rate));
        // Read a block at a time; each line sample takes the nearest file frame at or before it.
        constexpr std::int64_t kBlockFrames = 4096;
        std::vector<short> block(static_cast<std::size_t>(kBlockFrames) * channels);
        std::int64_t blockStart = 0;
        while (blockStart < frames) {
            const sf_count_t read =
                sf_readf_short(file, block.data(), std::min(kBlockFrames, frames - blockStart));
            if (read <= 0) break;
            const std::int64_t blockEnd = blockStart + read;
            while (true) {
                const std::int64_t frame =
                    static_cast<std::int64_t>(voice->size()) * rate / kLineRate;
                if (frame >= blockEnd) break;
                const std::size_t at = static_cast<std::size_t>(frame - blockStart) * channels;
                long sum = 0;
                for (std::size_t c = 0; c < channels; ++c) sum += block[at + c];
                voice->push_back(static_cast<std::int16_t>(sum / static_cast<long>(channels)));
            }
            blockStart = blockEnd;
        }
    }
    if (voice->empty()) return nullptr;
    return voice;
}

std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& hostPath)
{
    SF_INFO info{};
    info.samplerate = kLineRate;
    info.channels = 1;
    info.format = (EndsWithVoc(hostPath) ? SF_FORMAT_VOC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    // Absolute, so the file lands where it was asked for even if the current directory changes
    // while it records.
    std::error_code error;
    const std::string targetPath = std::filesystem::absolute(hostPath, error).string();
    if (error) return nullptr;
    std::string tempPath = TemporaryNameFor(targetPath);
    SNDFILE* file = sf_open(tempPath.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return nullptr;
    return std::unique_ptr<RecordingFile>(new RecordingFile(file, tempPath, targetPath));
}

RecordingFile::RecordingFile(void* file, std::string tempPath, std::string targetPath)
    : file_(file), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath))
{
}

RecordingFile::~RecordingFile() { Finish(); }

void RecordingFile::Write(const std::int16_t* samples, std::size_t count)
{
    if (file_ == nullptr || count == 0) return;
    WritePendingSilence();
    sf_write_short(static_cast<SNDFILE*>(file_), samples, static_cast<sf_count_t>(count));
}

void RecordingFile::WriteSilence(std::size_t count) { pendingSilence_ += count; }

// Silence is skipped over rather than written: the gap reads back as zeros and, where the file
// system allows, takes no room, so a silent line recorded for an hour costs next to nothing.
// The last sample is written so that the file really reaches its length.
void RecordingFile::WritePendingSilence()
{
    std::size_t count = std::exchange(pendingSilence_, 0);
    if (file_ == nullptr || count == 0) return;
    auto* file = static_cast<SNDFILE*>(file_);
    if (count > 1 && sf_seek(file, static_cast<sf_count_t>(count - 1), SEEK_CUR) >= 0) count = 1;
    static const std::int16_t zeros[4096] = {};
    while (count > 0) {
        const std::size_t part = std::min(count, std::size(zeros));
        sf_write_short(file, zeros, static_cast<sf_count_t>(part));
        count -= part;
    }
}

bool RecordingFile::Finish()
{
    if (file_ == nullptr) return false;
    WritePendingSilence();
    const bool closed = sf_close(static_cast<SNDFILE*>(file_)) == 0;
    file_ = nullptr;
    std::error_code error;
    if (closed) {
        // Replacing a file by renaming over it makes ext4 write the new data out at once, which
        // stalls a busy board; removing the old file first keeps the rename cheap. A reader sees
        // the old file, then no file, then the whole new one: never a half-written one.
        std::filesystem::remove(targetPath_, error);
        std::filesystem::rename(tempPath_, targetPath_, error);
    }
    if (!closed || error) {
        std::filesystem::remove(tempPath_, error);
        return false;
    }
    return true;
}

}  // namespace switchboard::sim
