#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "app/TextListView.h"
#include "app/VirtualClock.h"
#include "boarddriver/TracingDriver.h"
#include "callcontrol/ChannelTable.h"
#include "runner/HeardFiles.h"
#include "runner/ScenarioBoard.h"
#include "runner/ScenarioScript.h"
#include "simboard/SimBoard.h"

namespace switchboard::runner {

// Exit statuses of a run.
inline constexpr int kScenarioPassed = 0;
inline constexpr int kExpectFailed = 1;  // an expect (or an until) did not hold
inline constexpr int kCannotRun = 2;     // the script cannot run

struct RunnerOptions {
    std::string scriptName;     // names the script in messages
    std::string folder;         // the program folder, absolute, UTF-8
    bool trace = false;         // print every driver call
    std::string callingNumber;  // handed to the driver on every dial-out
};

// Plays a checked script against the real start-up, status refresh and call control on a
// simulated board in virtual time, the way the window would run them: Start opens the board,
// then a tick every 100 ms runs the refresh and then call control.
class ScenarioRunner {
public:
    ScenarioRunner(std::unique_ptr<ScenarioBoard> board, RunnerOptions options, std::ostream& out,
                   std::ostream& err);
    // On the simulated board linked in.
    ScenarioRunner(std::unique_ptr<SimBoard> board, RunnerOptions options, std::ostream& out,
                   std::ostream& err);
    ~ScenarioRunner();

    // Runs the commands in order; stops at the first failed expect. Returns the exit status;
    // a run that passed ends with a line that says so.
    int Run(const std::vector<ScriptCommand>& commands);

    const SimBoardWorld& Board() const { return board_->World(); }
    const ChannelTable& Table() const { return session_->Table(); }
    const TextListView& List() const { return list_; }

private:
    enum class Outcome { Next, Failed, CannotRun };

    Outcome Execute(const ScriptCommand& command);

    // The commands, one each.
    void ReplaceBoard(const ScriptCommand& command);
    void SetOpenError(const ScriptCommand& command);
    void PressStart(const ScriptCommand& command);
    void Close();
    Outcome Call(const ScriptCommand& command);
    void Keys(const ScriptCommand& command);
    Outcome Say(const ScriptCommand& command);
    void Lift(const ScriptCommand& command);
    void Hangup(const ScriptCommand& command);
    void Cut(const ScriptCommand& command);
    void Restore(const ScriptCommand& command);
    Outcome Until(const ScriptCommand& command);
    void Show();
    Outcome ExpectCell(const ScriptCommand& command);
    Outcome ExpectState(const ScriptCommand& command);
    Outcome ExpectBoard(const ScriptCommand& command);
    Outcome ExpectFile(const ScriptCommand& command);
    Outcome Listen(const ScriptCommand& command);
    // Who else writes or plays `file` (resolved), now or later: a listen, a recording, a
    // channel, a party's voice, the program; "" when nobody does.
    std::string UserOf(const std::filesystem::path& file) const;
    void FinishListening();
    void CatchUpListening();

    // Time: moves the board on, running every tick that falls due on the way.
    void AdvanceTo(std::int64_t ms);
    BoardDriver& Driver();
    SimBoardWorld& World() { return board_->World(); }
    const SimBoardWorld& World() const { return board_->World(); }
    void MakeProgramSession();  // for the board as it is now

    std::string StateOf(int ch) const;
    bool IsQuiet(int ch) const;
    void Note(const ScriptCommand& command, const std::string& what);
    void ReportBoardNotices();
    Outcome Fail(const ScriptCommand& command, const std::string& expected,
                 const std::string& found);
    Outcome CannotRun(const ScriptCommand& command, const std::string& why);

    std::unique_ptr<ScenarioBoard> board_;
    std::unique_ptr<TracingDriver> tracer_;
    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;

    TextListView list_;
    HeardFiles heard_;  // the files of `listen`
    std::unique_ptr<VirtualClock> clock_;
    std::unique_ptr<ProgramSession> session_;  // the window's start, tick and close

    std::string stepComment_;  // the latest command's comment, until `show` prints it
    bool openErrorFromScript_ = false;
    std::int64_t nextTickMs_ = 0;
};

}  // namespace switchboard::runner
