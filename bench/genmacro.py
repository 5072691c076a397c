#!/usr/bin/env python3
"""Sources for the macro benchmark: the same 200 000 statements written out as plain source,
produced by 20 000 calls of a 10-line macro, or reached through 8 nested calls.

  genmacro.py plain|macro|nested [--calls N]
"""
import argparse
import re

BODY = [
    "        MOV R1,R2",
    "        MVI R1,V",
    "        ADD R2",
    "        DW V,|<CNT>",
    "        INR R1",
    "        DCR R2",
    "        ANI V",
    "        LXI H,V+1",
    "        ORI V",
    "CNT     SET CNT+1",
]
ARGS = [("A", "B", "1"), ("C", "D", "2"), ("E", "L", "3"), ("H", "B", "4")]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=["plain", "macro", "nested"])
    p.add_argument("--calls", type=int, default=20000)
    a = p.parse_args()
    out = ["CNT     SET 0"]
    if a.kind == "plain":
        for i in range(a.calls):
            r1, r2, v = ARGS[i % len(ARGS)]
            for line in BODY:
                line = line.replace("|<CNT>", str(i))
                names = {"R1": r1, "R2": r2, "V": v}
                out.append(re.sub(r"\b(R1|R2|V)\b", lambda m: names[m.group(1)], line))
    else:
        out.append("BODY    MACRO R1,R2,V")
        out += BODY
        out.append("        ENDM")
        target = "BODY"
        if a.kind == "nested":
            for level in range(7, 0, -1):
                name = "W%d" % level
                out += [name + "      MACRO R1,R2,V", "        %s R1,R2,V" % target, "        ENDM"]
                target = name
        for i in range(a.calls):
            r1, r2, v = ARGS[i % len(ARGS)]
            out.append("        %s %s,%s,%s" % (target, r1, r2, v))
    out.append("        END")
    print("\n".join(out))


if __name__ == "__main__":
    main()
