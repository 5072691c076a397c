 DW -1
 BLKB ; no count
 DS
 ORG
 NOP
