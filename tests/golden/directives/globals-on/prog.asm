        GLOBALS ON
FIRST:  DB      1
$1:     DB      2
        GLOBALS OFF
LAST:   DB      3
