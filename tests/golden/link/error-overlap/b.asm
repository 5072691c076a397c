        ORG     102H
        DB      7,8
        END
