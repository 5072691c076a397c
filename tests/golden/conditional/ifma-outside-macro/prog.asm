        IFMA    0
        DB      1
        ENDIF
        IFMA    1
        DB      2
        ENDIF
        IFNMA   1
        DB      3
        ENDIF
