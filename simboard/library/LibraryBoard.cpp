#include "simboard/library/LibraryBoard.h"

#include <iostream>
#include <utility>
#include <vector>

namespace switchboard::library {

LibraryBoard& LibraryBoard::Instance()
{
    // Destroyed when the library is unloaded, which finishes the recordings still running.
    static LibraryBoard instance;
    return instance;
}

SimBoard& LibraryBoard::Board()
{
    if (!board_) {
        std::string problem;
        board_ = MakeSimBoardFromEnvironment(&problem);
        if (!problem.empty()) std::cerr << "ONDRELDRV.dll: " << problem << '\n';
        origin_ = std::chrono::steady_clock::now();
    }
    if (!virtualTime_) {
        const auto elapsed = std::chrono::steady_clock::now() - origin_;
        board_->AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    return *board_;
}

bool LibraryBoard::Replace(const std::string& layout)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> types;
    std::string problem;
    if (!ParseChannelLayout(layout, types, problem)) return false;
    SimBoard& old = Board();
    auto replacement = std::make_unique<SimBoard>(std::move(types));
    // The old board is thrown away, so asking it to open is a harmless way to read the open
    // error it would give.
    if (old.DrvOpen("", "") != 0) {
        char text[kErrorTextSize] = {};
        old.DrvGetErrorText(text, sizeof text);
        replacement->SetOpenError(text);
    }
    replacement->AdvanceTo(old.NowMs());
    for (BoardNotice& notice : old.TakeNotices()) notices_.push_back(std::move(notice));
    board_ = std::move(replacement);
    return true;
}

void LibraryBoard::UseVirtualTime()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Before the board is made, so a board made now starts at 0 ms exactly.
    virtualTime_ = true;
    Board();
}

std::optional<BoardNotice> LibraryBoard::TakeNotice()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (BoardNotice& notice : Board().TakeNotices()) notices_.push_back(std::move(notice));
    if (notices_.empty()) return std::nullopt;
    BoardNotice oldest = std::move(notices_.front());
    notices_.pop_front();
    return oldest;
}

}  // namespace switchboard::library
