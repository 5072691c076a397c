        PUBLIC  E2000,E0
E2000   EQU     2000H
E0      EQU     0
        END
