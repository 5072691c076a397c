        CONDLIST OFF
        IF      0
        DB      1
        ELSE
        DB      2
        ENDIF
        IF      1
        DB      3
        ENDIF
        CONDLIST ON
        IF      0
        DB      4
        ENDIF
        NOP
        CONDLIST MAYBE
        IF      0
        DB      5
        ENDIF
        DB      6
