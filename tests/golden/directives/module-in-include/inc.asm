        MODULE  M1
