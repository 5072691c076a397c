        DS      20H
        END
