        DB      1
L       ORG     100H
        DW      L
