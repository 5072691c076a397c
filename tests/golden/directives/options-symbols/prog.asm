        OPTIONS a,q,M
LAB:    DB      1
