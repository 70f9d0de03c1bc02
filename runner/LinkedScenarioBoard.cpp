/*
 * Serves one SimBoard as both driver and world, and swaps the whole object when the channels
 * change, so a reference taken from Driver() or World() must not be used after Replace.
 */
#include <utility>

#include "runner/ScenarioBoard.h"

namespace switchboard::runner {
namespace {

class Linked : public ScenarioBoard {
public:
    explicit Linked(std::unique_ptr<SimBoard> board) : board_(std::move(board)) {}

    BoardDriver& Driver() override { return *board_; }
    SimBoardWorld& World() override { return *board_; }

    void Replace(const std::vector<int>& channelTypes) override
    {
        auto replacement = std::make_unique<SimBoard>(channelTypes, board_->OpenError());
        // Done while the old board still exists to give its time.
        replacement->AdvanceTo(board_->NowMs());
        board_ = std::move(replacement);
    }

private:
    std::unique_ptr<SimBoard> board_;
};

}  // namespace

std::unique_ptr<ScenarioBoard> LinkedScenarioBoard(std::unique_ptr<SimBoard> board)
{
    return std::make_unique<Linked>(std::move(board));
}

}  // namespace switchboard::runner
