        IF      1
        DB      1
        ENDIF
        ENDIF
        DB      2
        ENDIF
