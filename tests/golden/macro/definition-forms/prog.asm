; PP is a parameter of its own, not P followed by P
PAIR    MACRO P,PP
        DB P,PP,P+PP    ; P and PP
        ;; P stays as written
        ENDM
; a label in column 1 is stored whole; ENDMX does not end the body
BODY1   MACRO
LBL1:   NOP
        ENDMX
LBLA:   ENDM
BODY2   MACRO
        DB 1
LBLB    ENDM
BODY3   MACRO
        DB 2
        endm
SWAP    MACRO A1,A2
        MOV A,A1
        ENDM
; stored, never called: SWAP stays the first body
SWAP    MACRO A1,A2
        MOV B,A1
        ENDM
swap    MACRO
        DB 0FFH
        ENDM
MOV     MACRO X,Y
        DB 0EEH
        ENDM
        PAIR 1,2
        BODY1
        BODY2
        BODY3
        SWAP C
        swap
        MOV A,B
        MACFIRST ON
        MOV A,B
        MACFIRST OFF
        MOV A,B
; a comment in column 1 whose second word is ENDM ends a body
BODY4   MACRO
; ENDM
        DB 3
        END
