#!/usr/bin/env python3
"""CPU instructions per source line and at start-up, system calls, peak memory of the linker,
and wall times, for the ma85 programs on generated sources.

Instructions are counted by valgrind's callgrind (this machine has no hardware counters for user
processes); they do not vary from run to run. Per-line figures have the start-up cost (the same
command on a 10-line source) subtracted. Wall times vary with the load of the machine; they are
shown for information only, and the time against another assembler only when one is named.
"""
import argparse
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The figures of the tree before the second round of speed work, measured with the same
# sources and commands (Release build, static link).
BEFORE = {
    "startup": 178_318,
    ("-N", "mixed", 5000): 1_466,
    ("-N", "mixed", 55000): 1_474,
    ("-N", "dense", 30000): 2_034,
    ("-DX", "mixed", 5000): 2_758,
    ("-DX", "mixed", 55000): 2_789,
    "syscalls": 584,
    "link_peak_kib": 5_530,
    "peak_kib": 2_140,
}
GOALS = {
    "startup": 150_000,
    ("-N", "mixed", 55000): 1_000,
    ("-N", "dense", 30000): 1_400,
    ("-DX", "mixed", 55000): 2_000,
    "syscalls": 100,
    "link_peak_kib": 2_048,
    "growth": 0.10,
}
SOURCES = (("mixed", 5000), ("mixed", 55000), ("dense", 30000))
LINK_MODULES = 50
LINK_LINES = 1000


def name_of(profile, lines):
    return f"gen{lines}.asm" if profile == "mixed" else f"{profile}{lines}.asm"


def generate(generator, profile, lines, path, seed=1, relocatable=False):
    subprocess.run([sys.executable, generator, "--lines", str(lines), "--seed", str(seed),
                    "--profile", profile, "-o", path], check=True)
    if relocatable:
        # the ORG line becomes a comment, so that the modules follow one another in CODE
        with open(path, "rb") as f:
            text = f.read()
        at = text.find(b"\tORG\t")
        if at >= 0:
            text = text[:at] + b";" + text[at + 1:]
        with open(path, "wb") as f:
            f.write(text)


def command(program, source, option):
    return [program, "-Q", source, source[:-4] + ".obj", option]


def instructions(cmd, work):
    out = os.path.join(work, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + cmd,
                         cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    match = re.search(r"Collected : (\d+)", run.stderr)
    if not match:
        sys.exit("callgrind gave no count:\n" + run.stderr)
    return int(match.group(1))


def system_calls(cmd, work):
    if not shutil.which("strace"):
        return None
    subprocess.run(["strace", "-f", "-c", "-o", os.path.join(work, "strace.txt")] + cmd, cwd=work,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "strace.txt")) as f:
        for line in f:
            if line.rstrip().endswith("total"):
                return int(line.split()[3])
    return None


def peak_kib(cmd, work):
    # Measured by time(1): a child forked from this interpreter would count its pages too.
    if not os.path.exists("/usr/bin/time"):
        return None
    out = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd, cwd=work,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return int(f.read().split()[-1])


def seconds(cmd, work):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=work, input=b"", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def seconds_on_terminal(cmd, work):
    start = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execv(cmd[0], cmd)
    while True:
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(master)
    return time.perf_counter() - start


def best(measure, *args, repeat=5):
    return min(measure(*args) for _ in range(repeat))


def row(label, before, now, goal, fmt="{:,.0f}"):
    def cell(v):
        return "-" if v is None else (fmt.format(v) if not isinstance(v, str) else v)
    met = ""
    if isinstance(now, (int, float)) and isinstance(goal, (int, float)):
        met = "  met" if now <= goal else "  not met"
    print(f"{label:58}{cell(before):>10}{cell(now):>10}{cell(goal):>10}{met}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--linker", help="ma85link, for its peak memory")
    parser.add_argument("--generator", required=True)
    parser.add_argument("--other", help="another assembler's command line for the paired wall "
                        "times, with {source} where the source name goes")
    parser.add_argument("--other-dialect", default="intel",
                        help="the generator's dialect for that assembler (intel, tasm, asxxxx)")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="ma85_bench_") as work:
        generate(args.generator, "mixed", 10, os.path.join(work, "gen10.asm"))
        for profile, lines in SOURCES:
            generate(args.generator, profile, lines, os.path.join(work, name_of(profile, lines)))
        startup = {option: instructions(command(program, "gen10.asm", option), work)
                   for option in ("-N", "-DX")}
        per_line = {}
        for option in ("-N", "-DX"):
            for profile, lines in SOURCES:
                if option == "-DX" and profile != "mixed":
                    continue
                total = instructions(command(program, name_of(profile, lines), option), work)
                per_line[option, profile, lines] = (total - startup[option]) / lines

        print("ma85, sources of gen8085.py --seed 1 (instructions counted by callgrind)")
        print(f"{'':58}{'before':>10}{'now':>10}{'goal':>10}")
        for option, profile, lines in (("-N", "mixed", 5000), ("-N", "mixed", 55000),
                                       ("-N", "dense", 30000), ("-DX", "mixed", 5000),
                                       ("-DX", "mixed", 55000)):
            label = f"{option} instructions per line, {lines:,} lines {profile}"
            row(label, BEFORE[option, profile, lines], per_line[option, profile, lines],
                GOALS.get((option, profile, lines)))
        for option in ("-N", "-DX"):
            growth = per_line[option, "mixed", 55000] / per_line[option, "mixed", 5000] - 1
            before = BEFORE[option, "mixed", 55000] / BEFORE[option, "mixed", 5000] - 1
            row(f"{option} growth of the per-line cost, 5,000 to 55,000 lines", before, growth,
                GOALS["growth"], "{:.1%}")
        row("start-up, 10-line source, -N (instructions)", BEFORE["startup"], startup["-N"],
            GOALS["startup"])
        row("-N system calls, 55,000 lines, input not a terminal", BEFORE["syscalls"],
            system_calls(command(program, "gen55000.asm", "-N"), work), GOALS["syscalls"])
        row("peak memory, 55,000 lines, -DX (KiB)", BEFORE["peak_kib"],
            peak_kib(command(program, "gen55000.asm", "-DX"), work), None)

        if args.linker:
            linker = os.path.abspath(args.linker)
            objects = []
            for i in range(1, LINK_MODULES + 1):
                source = f"m{i:02}.asm"
                generate(args.generator, "mixed", LINK_LINES, os.path.join(work, source), seed=i,
                         relocatable=True)
                subprocess.run(command(program, source, "-N"), cwd=work, check=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                objects.append(source[:-4] + ".obj")
            row(f"ma85link, {LINK_MODULES} modules of {LINK_LINES:,} lines to Intel HEX: "
                "peak KiB", BEFORE["link_peak_kib"],
                peak_kib([linker, "-o", "all.hex"] + objects, work), GOALS["link_peak_kib"])

        cmd55 = command(program, "gen55000.asm", "-N")
        pipe = best(seconds, cmd55, work)
        terminal = best(seconds_on_terminal, cmd55, work)
        print(f"\nwall times, best of 5 (for information: the machine's load moves them)")
        print(f"  -N, 55,000 lines: {pipe * 1000:.1f} ms from a pipe, {terminal * 1000:.1f} ms on "
              f"a terminal ({terminal / pipe:.1f} times)")
        if args.other:
            print("  against the other assembler (paired, same run): ma85 time / its time")
            for profile, lines in (("mixed", 5000), ("dense", 30000), ("mixed", 55000)):
                other_source = f"other_{profile}{lines}.asm"
                subprocess.run([sys.executable, args.generator, "--lines", str(lines), "--seed",
                                "1", "--profile", profile, "--dialect", args.other_dialect, "-o",
                                os.path.join(work, other_source)], check=True)
                other = args.other.replace("{source}", other_source).split()
                ours = command(program, name_of(profile, lines), "-N")
                pairs = [(seconds(ours, work), seconds(other, work)) for _ in range(5)]
                ratio = min(a for a, _ in pairs) / min(b for _, b in pairs)
                print(f"    {lines:,} lines {profile}: {ratio:.2f} (goal 0.25)")


if __name__ == "__main__":
    main()
