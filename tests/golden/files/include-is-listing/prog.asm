        INCLUDE prog.lst
