        DB      0FFH
