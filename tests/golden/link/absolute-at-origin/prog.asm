        ORG     100H
START:  MVI     A,41H
        OUT     1
        JMP     START
        END     START
