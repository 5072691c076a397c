SHOW    MACRO A1,A2
        NOP     ; A1 A2
        ENDM
BYTES   MACRO A1,A2
        DB A1
        DB A2
        ENDM
THREE   MACRO A1,A2,A3
        NOP     ; A1 A2 A3
        ENDM
; the second argument is missing
        SHOW 1
; empty after a trailing comma, also for the arguments after it
        SHOW 2,
        THREE 3,,
; a comment after the comma leaves blanks at the end of the text
        SHOW 4,         ; not a trailing comma
; quotes: commas inside do not count, a doubled quote stays doubled
        BYTES 'A,B',5
        BYTES 'It''s',6
; the text after a closing quote belongs to the argument
        SHOW 'AB'X Y,7
; no brackets yet: {A and B}
        SHOW {A,B}
; a quote left open ends at the end of the text
        SHOW 'A,B
        MACDELIM {
; A, B without the brackets; a bracketed argument is passed over whole
        SHOW 8,{A, B}
        BYTES {9,10},11
; a bracket left open
        SHOW 12,{A,B
        MACDELIM X
        END
