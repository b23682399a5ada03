# Stdcall functions of two arguments for the probe's own test: one keeps every
# callee-saved register, each of the others changes one of them.
    .text
    .globl _KeepsAll, _ChangesEbx, _ChangesEsi, _ChangesEdi, _ChangesEbp
_KeepsAll:
    movl $1, %eax
    ret $8
_ChangesEbx:
    movl $1, %ebx
    ret $8
_ChangesEsi:
    movl $1, %esi
    ret $8
_ChangesEdi:
    movl $1, %edi
    ret $8
_ChangesEbp:
    movl $1, %ebp
    ret $8
