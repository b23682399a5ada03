# uint32_t CallStdcall(const void* function, const uint32_t* args, uint32_t count, TCallCheck* check)
#
# Pushes the arguments as a stdcall caller does (first argument at the lowest
# address), calls, and records how many argument bytes the callee removed and
# whether it kept EBX, ESI, EDI and EBP. Returns the callee's EAX.
#
# EBP carries a marker through the call, so the probe's own frame pointer waits
# in ProbeFrame: one probed call at a time, as the host makes them.
    .data
    .balign 4
ProbeFrame:
    .long 0
    .text
    .globl _CallStdcall
_CallStdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp               # -16(%ebp): the stack once the arguments are pushed
    movl 12(%ebp), %edx
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl %esp, -16(%ebp)
    movl 8(%ebp), %eax
    movl %ebp, ProbeFrame
    movl $0x0B0B0B0B, %ebx
    movl $0x05050505, %esi
    movl $0x0D0D0D0D, %edi
    movl $0x0E0E0E0E, %ebp
    call *%eax
    movl %ebp, %edx             # the callee's EBP, checked below
    movl ProbeFrame, %ebp
    xorl %ecx, %ecx
    cmpl $0x0E0E0E0E, %edx
    jne 3f
    cmpl $0x0B0B0B0B, %ebx
    jne 3f
    cmpl $0x05050505, %esi
    jne 3f
    cmpl $0x0D0D0D0D, %edi
    jne 3f
    incl %ecx
3:  movl 20(%ebp), %edx
    movl %ecx, 4(%edx)
    movl %esp, %ecx
    subl -16(%ebp), %ecx
    movl %ecx, (%edx)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
