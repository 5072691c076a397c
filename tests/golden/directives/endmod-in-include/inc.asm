        ENDMOD
