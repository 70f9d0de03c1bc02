// The exchange on extensions: off hook, dial-out, internal dialing, ringing, talk and clear-down.
#include "callcontrol/CallControl.h"

namespace switchboard {

void CallControl::StationIdle(int) {}
void CallControl::StationOffHook(int) {}
void CallControl::DialingOut(int) {}
void CallControl::StationRinging(int) {}
void CallControl::StationRingback(int) {}
void CallControl::StationTalk(int) {}
void CallControl::DialingExtension(int) {}
void CallControl::AwaitHangup(int) {}
void CallControl::StationClearDown(int) {}

}  // namespace switchboard
