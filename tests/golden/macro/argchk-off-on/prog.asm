; ARGCHK OFF holds for the rest of the run: in pass 2 the first call
; is not checked either, and ARGCHK ON does not undo it
PAIR    MACRO X,Y
        DB X    ; Y
        ENDM
        PAIR 1
        ARGCHK OFF
        PAIR 2
        ARGCHK ON
        PAIR 3
        ARGCHK
        END
