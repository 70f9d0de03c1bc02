#include "app/window/DriverTraceFile.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "boarddriver/TracingDriver.h"

namespace switchboard {

std::string WallClockText(std::chrono::system_clock::time_point at)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(at - seconds).count();
    const std::time_t time = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(milliseconds));
    return text;
}

DriverTraceStream::Buffer::Buffer(audio::FileHandle file, std::string path)
    : file_(std::move(file)), path_(std::move(path))
{
}

DriverTraceStream::Buffer::int_type DriverTraceStream::Buffer::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()) && failure.empty())
        pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize DriverTraceStream::Buffer::xsputn(const char* text, std::streamsize count)
{
    if (failure.empty()) pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

// Whole lines go to the file, each in one write, so that a trace read while the program runs
// never ends in half a line (except where the disk filled up inside one).
int DriverTraceStream::Buffer::sync()
{
    const std::size_t lineEnd = pending_.rfind('\n');
    if (lineEnd == std::string::npos || !failure.empty()) return 0;
    std::string problem;
    if (!audio::WriteAll(file_, pending_.data(), lineEnd + 1, problem)) {
        failure = "驱动调用记录写不进文件“" + path_ + "”（" + problem +
                  "）：此后的调用不再记录，程序照常运行（SWITCHBOARD_TRACE）";
        pending_.clear();
        return 0;  // the program runs on whatever became of its trace
    }
    pending_.erase(0, lineEnd + 1);
    return 0;
}

DriverTraceStream::DriverTraceStream(audio::FileHandle file, std::string path)
    : std::ostream(nullptr), buffer_(std::move(file), std::move(path))
{
    rdbuf(&buffer_);
    *this << std::unitbuf;
}

DriverTraceStream::~DriverTraceStream() = default;

std::string DriverTraceStream::TakeFailure()
{
    if (buffer_.failure.empty() || buffer_.told) return {};
    buffer_.told = true;
    return buffer_.failure;
}

namespace {

// The words the file layer has for what a path is, in the window's language; the system's own
// words for a failure stay as the system gives them.
std::string InWindowWords(const std::string& problem)
{
    static const std::pair<const char*, const char*> kWords[] = {
        {"a folder", "这是文件夹"},
        {"a named pipe", "这是命名管道"},
        {"a device", "这是设备"},
        {"a socket", "这是套接字"},
        {"not a regular file", "这不是普通文件"},
    };
    for (const auto& [english, chinese] : kWords)
        if (problem == english) return chinese;
    return problem;
}

}  // namespace

DriverTraceFile OpenDriverTraceFile(const wxString& path)
{
    DriverTraceFile trace;
    std::string problem;
    audio::FileHandle file = audio::AppendToRegularFile(path.utf8_string(), problem);
    if (!file.IsOpen()) {
        trace.problem = "驱动调用记录文件“" + path.utf8_string() + "”打不开（" +
                        InWindowWords(problem) +
                        "）：程序照常运行，但不记录驱动调用（SWITCHBOARD_TRACE）";
        return trace;
    }
    trace.stream = std::make_unique<DriverTraceStream>(std::move(file), path.utf8_string());
    return trace;
}

std::unique_ptr<BoardDriver> TracedDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out)
{
    return std::make_unique<TracingDriver>(
        std::move(driver), out, [] { return WallClockText(std::chrono::system_clock::now()); });
}

}  // namespace switchboard
