; line ends
START:  MVI A,12H
        HLT
