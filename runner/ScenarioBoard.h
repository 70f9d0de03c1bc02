#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boarddriver/BoardDriver.h"
#include "simboard/SimBoard.h"
#include "simboard/SimBoardWorld.h"

namespace switchboard::runner {

// The simulated board a scenario runs on, seen from both sides: the driver that the program's
// start-up, refresh and call control call, and the world around the board that the script acts
// on and checks.
class ScenarioBoard {
public:
    virtual ~ScenarioBoard() = default;
    virtual BoardDriver& Driver() = 0;
    virtual SimBoardWorld& World() = 0;
    // A board of these channel types from now on (`board` in a script), with the time and the
    // open error of the one before.
    virtual void Replace(const std::vector<int>& channelTypes) = 0;
};

// The simulated board linked into the runner: the driver calls go straight to it.
std::unique_ptr<ScenarioBoard> LinkedScenarioBoard(std::unique_ptr<SimBoard> board);

#ifdef _WIN32
// The simulated board built as the driver library, ONDRELDRV.dll in `libraryFolder`: the
// driver calls go through the binding (DllBoardDriver: loaded by full path, every call by its
// export number), the world through the library's named exports. The board runs on virtual
// time from 0 ms. Null, with the reason in `problem`, when the library cannot be used.
std::unique_ptr<ScenarioBoard> LibraryScenarioBoard(const std::wstring& libraryFolder,
                                                    std::string& problem);
#endif

}  // namespace switchboard::runner
