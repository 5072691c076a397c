        PUBLIC  BIG
BIG     EQU     1234H
        END
