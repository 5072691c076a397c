        CONDLIST OFF
        ELSE
        IF      0
        ENDIF
        ENDIF
        NOP
