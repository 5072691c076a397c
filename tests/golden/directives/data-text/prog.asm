        ASCII   ab;c|
        ASCII   xyz
        FCC     /ab/
        FCC     /ab
        DATE
