        COMREC  "Built for the test bench"
        DB      1
