        DB      'ABC',0
        DB      ''
        DB      'A'+1
        DC      'ABC'
        DC      'AB',0
        DB      'It''s'
