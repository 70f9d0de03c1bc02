#include <utility>

#include "boarddriver/DllBoardDriver.h"
#include "runner/ScenarioBoard.h"
#include "simboard/library/LibraryBoardWorld.h"

namespace switchboard::runner {
namespace {

// Both sides load the same file, so they share the library's one board.
class DriverLibrary : public ScenarioBoard {
public:
    DriverLibrary(std::unique_ptr<LibraryBoardWorld> world, const std::wstring& libraryFolder)
        : world_(std::move(world)), driver_(libraryFolder)
    {
    }

    BoardDriver& Driver() override { return driver_; }
    SimBoardWorld& World() override { return *world_; }
    // The script's layout was read by the library's own parser, so it is never refused.
    void Replace(const std::vector<int>& channelTypes) override
    {
        world_->SetChannels(channelTypes);
    }

private:
    std::unique_ptr<LibraryBoardWorld> world_;
    DllBoardDriver driver_;
};

}  // namespace

std::unique_ptr<ScenarioBoard> LibraryScenarioBoard(const std::wstring& libraryFolder,
                                                    std::string& problem)
{
    std::unique_ptr<LibraryBoardWorld> world = LibraryBoardWorld::Open(libraryFolder, problem);
    if (!world) return nullptr;
    world->UseVirtualTime();
    return std::make_unique<DriverLibrary>(std::move(world), libraryFolder);
}

}  // namespace switchboard::runner
