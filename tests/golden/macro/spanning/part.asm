; the definition starts here and goes on in prog.asm
PARTS   MACRO
        DB 1
