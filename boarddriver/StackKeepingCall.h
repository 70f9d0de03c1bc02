#pragma once

// A call into the driver library on 32-bit Windows that survives either calling convention.
//
// Nobody has told us whether the library's functions are __stdcall (the function takes its
// arguments off the stack) or __cdecl (the caller does). Both push the arguments right to left,
// return the result in EAX and keep EBX, ESI, EDI and EBP; they differ only in who moves the
// stack pointer back. Called the wrong way, every call leaves the stack pointer 4 bytes per
// argument off, and the program soon dies. StackKeepingCall pushes the arguments itself, calls,
// and then puts the stack pointer back from its own frame, whatever the library did: both
// conventions work, and so does a library that takes another number of bytes than the program
// passed. What the library took off tells which convention it uses.
//
// Written in GCC's assembler syntax (GCC and Clang for 32-bit MinGW-w64). Elsewhere
// SWITCHBOARD_STACK_KEEPING_CALL is 0 and the binding calls through the __stdcall types of
// DriverExports.h: MSVC would need this function in MASM (ml.exe) to tolerate __cdecl too.

#include <cstdint>

#if defined(_WIN32) && defined(__i386__) && defined(__GNUC__)
#define SWITCHBOARD_STACK_KEEPING_CALL 1
#else
#define SWITCHBOARD_STACK_KEEPING_CALL 0
#endif

#if SWITCHBOARD_STACK_KEEPING_CALL
namespace switchboard {

// Calls `function` with `count` 32-bit arguments, arguments[0] first, and answers what it
// answered. `popped`, when not null, receives how many bytes of arguments the function took off
// the stack: 4 × count for __stdcall, 0 for __cdecl.
extern "C" int StackKeepingCall(void (*function)(), const std::uint32_t* arguments, int count,
                                int* popped) __asm__("switchboard_stack_keeping_call");

}  // namespace switchboard
#endif
