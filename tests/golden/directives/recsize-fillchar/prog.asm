        RECSIZE 0
        FILLCHAR 0AAH
        DB      1
