        EXTRN   MISSING,THERE
        CALL    MISSING
        CALL    THERE
        END
