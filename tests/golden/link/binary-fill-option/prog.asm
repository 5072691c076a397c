        FILLCHAR 0AAH
        DB      1,2
        DATA
        DB      3
        END
