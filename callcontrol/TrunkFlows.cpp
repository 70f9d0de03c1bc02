// The automated attendant on trunks: answer, welcome, menu, voice message, goodbye, and the
// transfer of a caller to an extension.
#include "callcontrol/CallControl.h"

namespace switchboard {

void CallControl::TrunkIdle(int) {}
void CallControl::PlayWelcome(int) {}
void CallControl::PlayPrompt(int) {}
void CallControl::AwaitChoice(int) {}
void CallControl::AwaitRecordStart(int) {}
void CallControl::PlayMessage(int) {}
void CallControl::RecordMessage(int) {}
void CallControl::PlayGoodbye(int) {}
void CallControl::EnterExtension(int) {}
void CallControl::TrunkTalk(int) {}
void CallControl::TrunkRingback(int) {}

}  // namespace switchboard
