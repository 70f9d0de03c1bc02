#include "boarddriver/StackKeepingCall.h"

#if SWITCHBOARD_STACK_KEEPING_CALL

// switchboard_stack_keeping_call(function, arguments, count, popped), itself __cdecl.
// EDI keeps the stack pointer as it stood at the call (both conventions keep EDI), so what the
// callee popped is ESP - EDI after it returns; EBP then puts ESP back whatever that was. The
// arguments are laid on a 16-byte boundary, which GCC-built code may rely on.
__asm__(R"(
    .text
    .p2align 4
    .globl switchboard_stack_keeping_call
    .def switchboard_stack_keeping_call; .scl 2; .type 32; .endef
switchboard_stack_keeping_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    leal 0(,%ecx,4), %edx
    movl %esp, %eax
    subl %edx, %eax
    andl $-16, %eax
    movl %eax, %esp
    movl %eax, %edi
    cld
    rep movsl
    movl %esp, %edi
    call *8(%ebp)
    movl %esp, %ecx
    subl %edi, %ecx
    movl 20(%ebp), %edx
    testl %edx, %edx
    jz 1f
    movl %ecx, (%edx)
1:
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

#endif
