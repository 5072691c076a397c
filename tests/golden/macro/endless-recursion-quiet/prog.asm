LOOP    MACRO
        NOP
        LOOP
        ENDM
        LOOP
        END
