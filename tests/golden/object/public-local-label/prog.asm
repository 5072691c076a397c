; a local label has no public record: PUBLIC refuses it, and the rest of its list stands
MAIN:   NOP
L$:     NOP
        PUBLIC  L$,MAIN
