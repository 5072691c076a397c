        DS      10H
        END
