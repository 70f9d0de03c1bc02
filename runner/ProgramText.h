#pragma once

#include <string>
#include <vector>

namespace switchboard::runner {

// The runner speaks UTF-8: its arguments, its script, its output. Windows hands a program its
// arguments in the ANSI code page, which cannot spell most paths in Chinese, and shows a
// console's output in the console's own code page; these two put both in UTF-8 there, and are
// plain elsewhere.

// The arguments after the program's name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// While it lives, a console shows the runner's output as UTF-8; the console's own code page is
// put back at the end. Output to a file or a pipe is the same UTF-8 bytes either way.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned previousCodePage_ = 0;  // 0: no console, or nothing to put back
};

}  // namespace switchboard::runner
