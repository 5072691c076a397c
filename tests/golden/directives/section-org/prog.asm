X       SECTION
        ORG     1000H
        DW      X
        ORG     1010H
        DB      2
