my\ prog.obj: my\ prog.asm a.asm inc/b.asm
my\ prog.lst: my\ prog.asm a.asm inc/b.asm
a.asm:
inc/b.asm:
