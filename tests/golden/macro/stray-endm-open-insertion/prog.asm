; no expansion in progress: no effect
        ENDM
        MACEND
        MACEXIT
V       SET 3
; with parameters the open insertion is seen when the body is stored
BAD     MACRO X
        DB X,|<V
        ENDM
; without parameters it is seen when the line is built, and the line ends there
BAD2    MACRO
        DB 1,|<V,2
        DB |<V>,|<V+1>
        ENDM
        BAD 7
        BAD2
        DB 9
        END
