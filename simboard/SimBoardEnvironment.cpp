/*
 * Builds a board from two environment settings, so a bad layout yields a message and a usable
 * default board instead of a failure. The layout text is split at commas, and each item is trimmed
 * and checked before it becomes a type code.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "boarddriver/BoardCodes.h"
#include "simboard/SimBoard.h"
#ifdef _WIN32
#include "boarddriver/TextConversion.h"
#endif

namespace switchboard {
namespace {

constexpr int kLargestTypeCode = 65535;  // the program reads the low 16 bits of a type

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A setting in UTF-8. On Windows it is read from the wide environment: getenv gives it in the
// ANSI code page, which cannot hold most Chinese texts and is not UTF-8 even where it can.
std::optional<std::string> Setting(const char* name)
{
#ifdef _WIN32
    // Widens the name character by character, which is right for plain ASCII names such as the two
    // used here.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    if (const wchar_t* value = _wgetenv(wideName.c_str())) return WideToUtf8(value);
#else
    if (const char* value = std::getenv(name)) return std::string(value);
#endif
    return std::nullopt;
}

}  // namespace

bool ParseChannelLayout(const std::string& text, std::vector<int>& types, std::string& problem)
{
    std::vector<int> parsed;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last item `comma` is npos, and the huge length makes substr take the rest of the
        // text.
        const std::string item = Trimmed(text.substr(start, comma - start));
        // The order matters: with at most five characters, all digits, std::stoi cannot throw or
        // overflow. "99999" converts and is then refused as too large, and "-1" fails on its minus
        // sign.
        if (item.empty() || item.size() > 5 ||
            item.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(item) > kLargestTypeCode) {
            problem = "channel layout \"" + text + "\": \"" + item +
                      "\" is not a channel type code (0 to 65535)";
            return false;
        }
        parsed.push_back(std::stoi(item));
        if (parsed.size() > static_cast<std::size_t>(kMaxChannels)) {
            problem = "channel layout \"" + text + "\": more than " + std::to_string(kMaxChannels) +
                      " channels";
            return false;
        }
        if (comma == std::string::npos) break;
        // After a trailing comma, as in "2,1,", `start` equals the text's size, so the next item
        // is empty and the layout is refused.
        start = comma + 1;
    }
    // `types` is assigned only once every item has passed, so the caller's default layout survives
    // a failure halfway.
    types = std::move(parsed);
    problem.clear();
    return true;
}

std::unique_ptr<SimBoard> MakeSimBoardFromEnvironment(std::string* problem)
{
    std::vector<int> types = SimBoard::DefaultChannelTypes();
    std::string why;
    if (const std::optional<std::string> layout = Setting("SWITCHBOARD_SIM_CHANNELS")) {
        if (!ParseChannelLayout(*layout, types, why)) {
            why = "SWITCHBOARD_SIM_CHANNELS: " + why + "; using the default layout 2,2,2,2,1,1,1,1";
        }
    }
    // `why` is still empty unless parsing failed, so this also clears an old message.
    if (problem != nullptr) *problem = why;
    return std::make_unique<SimBoard>(std::move(types),
                                      Setting("SWITCHBOARD_SIM_OPEN_ERROR").value_or(""));
}

}  // namespace switchboard
