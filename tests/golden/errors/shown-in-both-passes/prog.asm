; errors of pass 1 and of pass 2
        MVI     A,LATER ; forward reference
        FOO
        MVI     B,300
LATER   EQU     7
