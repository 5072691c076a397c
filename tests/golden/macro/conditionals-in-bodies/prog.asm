; which arguments a call has
ARGS    MACRO A1,A2,A3
        IFMA 0
        DB 0            ; no arguments at all
        ENDIF
        IFMA 1
        DB 1
        ENDIF
        IFMA 2
        DB 2
        ENDIF
        IFMA 3
        DB 3
        ENDIF
        IFMA 4
        DB 4
        ENDIF
        ENDM
        ARGS X,,Z
        ARGS
; MACEXIT in a true block leaves at once and closes the block
LEAVE   MACRO
        IF 1
        DB 10H
        MACEXIT
        DB 11H
        ENDIF
        DB 12H
        ENDM
; in a false block it is skipped, and the body goes on
STAY    MACRO
        IF 0
        MACEXIT
        ENDIF
        DB 20H
        ENDM
        LEAVE
        STAY
; skipped expansion lines report no missing argument, and insertions in them are not evaluated
QUIET   MACRO A1,A2
        IF 0
        DB A2,|<UNDEFINED>
        ENDIF
        ENDM
        QUIET 1
; outside any macro IFMA 0 is true
        IFMA 0
        DB 30H
        ENDIF
        END
