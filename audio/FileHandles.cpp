#include "audio/FileHandles.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace switchboard::audio {
namespace {

std::string SystemText(int error) { return std::generic_category().message(error); }

#ifdef _WIN32
// Opening a file never waits on Windows; what is opened is still checked to be a regular file
// before it is read. Paths are UTF-8, as everywhere in the program.
int OpenPath(const std::string& path, int flags)
{
    return _wopen(std::filesystem::u8path(path).c_str(), flags | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
constexpr int kReadFlags = _O_RDONLY;
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL;
constexpr int kAppendFlags = _O_WRONLY | _O_CREAT | _O_APPEND;
int CloseDescriptor(int descriptor) { return _close(descriptor); }
long long WriteSome(int descriptor, const char* data, std::size_t size)
{
    constexpr std::size_t kLargestWrite = 1u << 30;  // _write takes an unsigned int
    return _write(descriptor, data, static_cast<unsigned>(std::min(size, kLargestWrite)));
}

std::filesystem::file_type TypeOf(int descriptor)
{
    struct _stat64 info {};
    if (_fstat64(descriptor, &info) != 0) return std::filesystem::file_type::unknown;
    switch (info.st_mode & _S_IFMT) {
    case _S_IFREG: return std::filesystem::file_type::regular;
    case _S_IFDIR: return std::filesystem::file_type::directory;
    case _S_IFCHR: return std::filesystem::file_type::character;
    default: return std::filesystem::file_type::fifo;  // _S_IFIFO: pipes
    }
}
#else
int OpenPath(const std::string& path, int flags) { return open(path.c_str(), flags, 0644); }
// O_NONBLOCK: opening a named pipe with no writer, or a device, returns at once instead of
// waiting; for a regular file it changes nothing.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC;
// O_NONBLOCK: a named pipe without a reader fails at once instead of waiting for one.
constexpr int kAppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
int CloseDescriptor(int descriptor) { return close(descriptor); }
long long WriteSome(int descriptor, const char* data, std::size_t size)
{
    return write(descriptor, data, size);
}

std::filesystem::file_type TypeOf(int descriptor)
{
    struct stat info {};
    if (fstat(descriptor, &info) != 0) return std::filesystem::file_type::unknown;
    if (S_ISREG(info.st_mode)) return std::filesystem::file_type::regular;
    if (S_ISDIR(info.st_mode)) return std::filesystem::file_type::directory;
    if (S_ISFIFO(info.st_mode)) return std::filesystem::file_type::fifo;
    if (S_ISCHR(info.st_mode)) return std::filesystem::file_type::character;
    if (S_ISBLK(info.st_mode)) return std::filesystem::file_type::block;
    if (S_ISSOCK(info.st_mode)) return std::filesystem::file_type::socket;
    return std::filesystem::file_type::unknown;
}
#endif

}  // namespace

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

std::string FileHandle::Close()
{
    if (descriptor_ < 0) return {};
    const int result = CloseDescriptor(std::exchange(descriptor_, -1));
    return result == 0 ? std::string() : SystemText(errno);
}

FileHandle OpenRegularFile(const std::string& path, std::string& problem)
{
    FileHandle file(OpenPath(path, kReadFlags));
    if (!file.IsOpen()) {
        problem = SystemText(errno);
#ifdef _WIN32
        // Windows refuses to open a folder at all (as access denied): say what it is instead.
        std::error_code ignored;
        if (std::filesystem::is_directory(std::filesystem::u8path(path), ignored))
            problem = NotARegularFileText(std::filesystem::file_type::directory);
#endif
        return file;
    }
    const std::filesystem::file_type type = TypeOf(file.Get());
    if (type != std::filesystem::file_type::regular) {
        problem = NotARegularFileText(type);
        file.Close();
    }
    return file;
}

FileHandle AppendToRegularFile(const std::string& path, std::string& problem)
{
    FileHandle file(OpenPath(path, kAppendFlags));
    if (!file.IsOpen()) {
        problem = SystemText(errno);
        // A folder, or a named pipe that nobody reads, is refused by the open itself: say what
        // it is rather than the system's words for the refusal.
        std::error_code ignored;
        const std::filesystem::file_type type =
            std::filesystem::status(std::filesystem::u8path(path), ignored).type();
        if (type != std::filesystem::file_type::regular &&
            type != std::filesystem::file_type::not_found &&
            type != std::filesystem::file_type::none)
            problem = NotARegularFileText(type);
        return file;
    }
    const std::filesystem::file_type type = TypeOf(file.Get());
    if (type != std::filesystem::file_type::regular) {
        problem = NotARegularFileText(type);
        file.Close();
    }
    return file;
}

bool WriteAll(const FileHandle& file, const char* data, std::size_t size, std::string& problem)
{
    while (size > 0) {
        const long long written = WriteSome(file.Get(), data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that takes nothing without an error is a full disk on some systems.
            problem = SystemText(written < 0 ? errno : ENOSPC);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

NewFile CreateNewFile(const std::string& path, std::string& problem)
{
    NewFile created;
    created.writer = FileHandle(OpenPath(path, kCreateFlags));
    if (!created.writer.IsOpen()) {
        problem = SystemText(errno);
        return created;
    }
#ifndef _WIN32
    // A lock of its own descriptor, so the writer can be closed (and its errors seen) before
    // the file is renamed into place while the file stays held. Without the lock (a file system
    // that has none) the recording still works; only the clean-up could take it.
    created.hold = FileHandle(OpenPath(path, kReadFlags));
    if (created.hold.IsOpen() && flock(created.hold.Get(), LOCK_EX | LOCK_NB) != 0)
        created.hold.Close();
#endif
    return created;
}

bool RemoveIfAbandoned(const std::filesystem::path& path)
{
    std::error_code error;
#ifdef _WIN32
    // A file that a recording has open cannot be removed on Windows.
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular)
        return false;
    return std::filesystem::remove(path, error);
#else
    FileHandle file(open(path.c_str(), kReadFlags | O_NOFOLLOW));
    if (!file.IsOpen() || TypeOf(file.Get()) != std::filesystem::file_type::regular) return false;
    if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return false;  // a recording holds it
    return std::filesystem::remove(path, error);
#endif
}

std::string NotARegularFileText(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a named pipe";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "a device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

}  // namespace switchboard::audio
