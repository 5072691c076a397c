        RECSIZE 8
        EXTRN   PUTS
        LXI     H,TEXT
        CALL    PUTS
        HLT
TEXT:   DB      'OK',0
        END
