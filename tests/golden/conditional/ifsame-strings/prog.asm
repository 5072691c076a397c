        IFNDIFF 'AB','AB'
        DB      1
        ENDIF
        IFSAME  AB,AB C
        DB      2
        ENDIF
        IFSAME  abc,ABC
        DB      3
        ENDIF
        IFSAME  AB
        DB      4
        ENDIF
        IFSAME  'A,B','A,B'
        DB      5
        ENDIF
        IFSAME  'A B', 'A B'
        DB      6
        ENDIF
