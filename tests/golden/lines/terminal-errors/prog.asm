; a comment line
START:  FOO 1
        BAR  ; trailing comment
	BAZ	X,Y
*
