; demo.asm - a small 8085 program
        ORG     100H
START:  LXI     SP,STACK
        MVI     A,10H
LOOP:   DCR     A
        JNZ     LOOP
        HLT
STACK   EQU     2000H
        END     START
