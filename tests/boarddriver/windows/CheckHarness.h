#pragma once

// A very small test harness for the Windows test program (GoogleTest is not at hand for the
// cross compiler). TEST_CASE registers a function; CHECK and CHECK_EQ report a failure with its
// place and go on; RunAllTests runs every case and ends with the line "N passed, M failed",
// which the script that runs the program under Wine looks for.

#include <cstdio>
#include <string>
#include <vector>

namespace check {

struct TestCase {
    const char* name;
    void (*run)();
};

inline std::vector<TestCase>& Registry()
{
    static std::vector<TestCase> cases;
    return cases;
}

inline int& FailedChecks()
{
    static int failed = 0;
    return failed;
}

struct Registrar {
    Registrar(const char* name, void (*run)()) { Registry().push_back({name, run}); }
};

// Bytes outside printable ASCII are shown as \xNN, so a wrong code page shows what it holds.
inline std::string Printable(const std::string& text)
{
    std::string shown = "\"";
    for (unsigned char byte : text) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown + "\"";
}
inline std::string Printable(const char* text)
{
    return text != nullptr ? Printable(std::string(text)) : "null";
}
inline std::string Printable(long long value) { return std::to_string(value); }

inline void Fail(const char* file, int line, const std::string& what)
{
    std::printf("  %s:%d: %s\n", file, line, what.c_str());
    ++FailedChecks();
}

inline void Check(bool condition, const char* expression, const char* file, int line)
{
    if (!condition) Fail(file, line, std::string("CHECK(") + expression + ") failed");
}

template <typename Actual, typename Expected>
void CheckEqual(const Actual& actual, const Expected& expected, const char* actualText,
                const char* expectedText, const char* file, int line)
{
    if (actual == expected) return;
    Fail(file, line,
         std::string(actualText) + " == " + expectedText + " failed: " + Printable(actual) +
             " vs " + Printable(expected));
}

inline int RunAllTests()
{
    int passed = 0;
    int failed = 0;
    for (const TestCase& test : Registry()) {
        int before = FailedChecks();
        std::printf("[ RUN  ] %s\n", test.name);
        std::fflush(stdout);
        test.run();
        bool good = FailedChecks() == before;
        std::printf("[ %s ] %s\n", good ? " OK " : "FAIL", test.name);
        (good ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

}  // namespace check

#define TEST_CASE(name)                                          \
    static void name();                                          \
    static const check::Registrar name##Registrar(#name, &name); \
    static void name()

#define CHECK(condition) check::Check((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) \
    check::CheckEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)
