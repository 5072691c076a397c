        DB      1
        EXIT    "Stopped here"
        DB      2
