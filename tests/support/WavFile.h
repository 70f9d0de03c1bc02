#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace switchboard::testing {

// Writes a WAV file of `seconds` of a quiet tone: 8 kHz, mono, 16 bits (the samples of that
// many seconds at 8 kHz, whatever `rate` its header names).
inline void WriteWav(const std::filesystem::path& path, int seconds, std::uint32_t rate = 8000)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(seconds) * 8000u * 2u;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (std::uint32_t i = 0; i < dataBytes / 2; ++i)
        put16(static_cast<std::uint16_t>((i % 16) * 64));
}

// Audio files that cannot be said, made in `folder` (one of them missing), with the start of
// the reason given for each.
struct UnsayableFile {
    const char* file;
    const char* why;
};
inline std::vector<UnsayableFile> MakeUnsayableFiles(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "voices.wav");
    std::ofstream(folder / "notes.wav") << "not a sound\n";
    WriteWav(folder / "slow.wav", 1, 20);
    WriteWav(folder / "fast.wav", 1, 3'000'000);
    return {
        {"nowhere.wav", "No such file or directory"},
        {"voices.wav", "a folder"},
        {"notes.wav", "Format not recognised"},
        {"slow.wav", "its rate, 20 Hz, is outside the rate converter's range"},
        {"fast.wav", "its rate, 3000000 Hz, is outside the rate converter's range"},
    };
}

}  // namespace switchboard::testing
