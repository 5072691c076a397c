N       SET 5
WAIT    MACRO
L#:     DCR A
        JNZ L#
        ENDM
MAKE    MACRO
L|<N>:  DB |<N*2>,|<-1>
N       SET N+1
        ENDM
LOOP    MACRO R
R#:     DCR R
        JNZ R#
        ENDM
        WAIT
        WAIT
        MAKE
        MAKE
        LOOP B
        DW L0001,L0002,L5,L6,B0005
        END
