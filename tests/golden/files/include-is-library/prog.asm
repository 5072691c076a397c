        MODULE  A
        INCLUDE prog.pak
        ENDMOD
