        PUBLIC  TWICE
TWICE:  RET
        END
