#pragma once

// The simulated board's own opening of files, below the audio library: files are read only when
// they are regular files (a named pipe or a device would make the poll wait inside the library),
// and the files that recordings write are created new and held, so that the clean-up of
// temporary files from a killed run never takes one that a running recording still writes.

#include <cstddef>
#include <filesystem>
#include <string>

namespace switchboard::audio {

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }
    // Closes it now. Returns what the system said when closing failed (a write it could not
    // finish), or "" when it closed cleanly or was not open.
    std::string Close();

private:
    int descriptor_ = -1;
};

// Opens `path` for reading if it is a regular file, without ever waiting for a writer or a
// device: anything else is refused after the open, on the same descriptor, so there is no gap
// between the check and the use. Not open on failure, with the reason in `problem`.
FileHandle OpenRegularFile(const std::string& path, std::string& problem);

// Opens `path` for appending, made when it does not exist, if it is a regular file, without
// ever waiting for a reader or a device (a named pipe would otherwise hold the open until someone
// reads it). Not open on failure, with the reason in `problem`.
FileHandle AppendToRegularFile(const std::string& path, std::string& problem);

// Writes all `size` bytes of `data` to `file`. False, with the reason in `problem`, when the
// system takes fewer (a full disk, a file grown past its limit).
bool WriteAll(const FileHandle& file, const char* data, std::size_t size, std::string& problem);

// A file created new for writing. `writer` is for the audio library; `hold`, where the system
// lets open files be removed, keeps RemoveIfAbandoned away from the file while it is open.
struct NewFile {
    FileHandle writer;
    FileHandle hold;
};
// Creates `path`, which must not exist yet. Not open on failure, with the reason in `problem`.
NewFile CreateNewFile(const std::string& path, std::string& problem);

// Removes `path` if it is a regular file (not a link to one) that no NewFile holds. Returns
// whether it was removed.
bool RemoveIfAbandoned(const std::filesystem::path& path);

// What a file system entry is, for messages, when it is not a regular file: "a folder", "a
// named pipe", "a device", "a socket" or "not a regular file".
std::string NotARegularFileText(std::filesystem::file_type type);

}  // namespace switchboard::audio
