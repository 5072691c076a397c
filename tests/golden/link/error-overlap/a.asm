        ORG     100H
        MVI     A,1
        RET
        END
