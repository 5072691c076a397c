; each level calls the next until DEPTH reaches 10
DEPTH   SET 0
DEEP    MACRO
DEPTH   SET DEPTH+1
        DB |<DEPTH>
        IF DEPTH.LT.10
        DEEP
        ENDIF
        DB 0FFH
        ENDM
        DEEP
        END
