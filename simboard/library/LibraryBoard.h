#pragma once

// The one simulated board of the driver library, shared by its numbered driver operations and
// its named controls: made at first use, taken by one call at a time, and kept in step with the
// wall clock until a caller takes over the time.

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "simboard/SimBoard.h"

namespace switchboard::library {

class LibraryBoard {
public:
    static LibraryBoard& Instance();

    // Runs `action` on the board under the lock and answers what it answers.
    template <typename Action>
    auto Use(Action action)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return action(Board());
    }

    // A board of this layout replaces the current one, with its time and its open error.
    bool Replace(const std::string& layout);
    void UseVirtualTime();
    // The board's oldest notice not taken yet, one at a time.
    std::optional<BoardNotice> TakeNotice();

private:
    LibraryBoard() = default;
    SimBoard& Board();  // made when needed; under the wall clock, brought up to now

    std::mutex mutex_;
    std::unique_ptr<SimBoard> board_;
    std::deque<BoardNotice> notices_;  // taken from the board, not yet from the library
    bool virtualTime_ = false;
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace switchboard::library
