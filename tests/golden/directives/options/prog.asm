        OPTIONS a,q,X
        DB      1
