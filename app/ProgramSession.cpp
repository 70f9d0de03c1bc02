/*
 * Runs one board from opening to closing around a single channel table, which start-up fills, the
 * status refresh shows and call control works on.
 */
#include "app/ProgramSession.h"

#include <utility>

#include "app/StatusRefresh.h"

namespace switchboard {

// callControl_ is handed table_, so table_ must stay declared before it in the class.
ProgramSession::ProgramSession(BoardDriver& driver, const Clock& clock, ChannelListView& list,
                               std::string callingNumber)
    : driver_(driver), list_(list), callControl_(table_, driver, clock, std::move(callingNumber))
{
}

StartResult ProgramSession::Start()
{
    driverStarted_ = true;
    StartResult result = StartBoard(table_, driver_, list_);
    running_ = result.opened;
    return result;
}

void ProgramSession::Tick()
{
    StatusRefresh(table_, driver_, list_);
    callControl_.CallControlStep();
}

void ProgramSession::Close()
{
    if (driverStarted_) driver_.DrvClose();
    running_ = false;
    list_.DeleteAllRows();
}

}  // namespace switchboard
