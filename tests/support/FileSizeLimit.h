#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

namespace switchboard::testing {

// While it lives, no file that this process writes grows past `bytes`: writes beyond fail as on
// a full disk (EFBIG), and SIGXFSZ, which would end the process, is ignored. Only the soft limit
// is lowered, so the old one can be put back; no special rights are needed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = std::min(bytes, previous_.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace switchboard::testing
