#include "app/window/DriverTraceFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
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

DriverTraceFile OpenDriverTraceFile(const wxString& path)
{
    // By its wide name on Windows, so a folder named in Chinese opens as well.
#ifdef _WIN32
    const std::filesystem::path file(path.ToStdWstring());
#else
    const std::filesystem::path file(path.utf8_string());
#endif
    DriverTraceFile trace;
    auto stream = std::make_unique<std::ofstream>(file, std::ios::app);
    if (!*stream) {
        trace.problem = "SWITCHBOARD_TRACE: cannot open \"" + path.utf8_string() +
                        "\" to append the driver trace to it; the program runs without a trace";
        return trace;
    }
    *stream << std::unitbuf;
    trace.stream = std::move(stream);
    return trace;
}

std::unique_ptr<BoardDriver> TracedDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out)
{
    return std::make_unique<TracingDriver>(
        std::move(driver), out, [] { return WallClockText(std::chrono::system_clock::now()); });
}

}  // namespace switchboard
