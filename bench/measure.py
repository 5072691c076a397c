#!/usr/bin/env python3
"""CPU instructions per source line and at start-up, system calls, peak memory, and the time on a
terminal against the time from a pipe, for the ma85 program on generated sources.

Instructions are counted by valgrind's callgrind (this machine has no hardware counters for user
processes); they do not vary from run to run. Per-line figures have the start-up cost (the same
command on a 10-line source) subtracted.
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

# Measured on the code before the key poll, line path and start-up work, with the same sources
# and commands (Release build; the cross-reference listing did not exist then, so -DX listed
# lines only).
BEFORE = {
    "startup": 1_907_440,
    ("-N", 5000): 2_537,
    ("-N", 55000): 2_571,
    ("-DX", 5000): 5_543,
    ("-DX", 55000): 5_498,
    "syscalls": 55_638,
    "peak_kib": 3_808,
    "tty_over_pipe": 7.5,
}
GOALS = {"-N": 1_500, "-DX": 3_500, "startup": 400_000}
SIZES = (5000, 55000)
OPTIONS = ("-N", "-DX")


def generate(generator, lines, path):
    subprocess.run([sys.executable, generator, "--lines", str(lines), "--seed", "1", "-o", path],
                   check=True)


def command(program, lines, option):
    return [program, "-Q", f"gen{lines}.asm", f"gen{lines}.obj", option]


def instructions(program, lines, option, work):
    out = os.path.join(work, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] +
                         command(program, lines, option), cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    match = re.search(r"Collected : (\d+)", run.stderr)
    if not match:
        sys.exit("callgrind gave no count:\n" + run.stderr)
    return int(match.group(1))


def system_calls(program, lines, work):
    if not shutil.which("strace"):
        return None
    run = subprocess.run(["strace", "-f", "-c", "-o", os.path.join(work, "strace.txt")] +
                         command(program, lines, "-N"), cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "strace.txt")) as f:
        for line in f:
            if line.rstrip().endswith("total"):
                return int(line.split()[3])
    return None


def peak_kib(program, lines, option, work):
    # Measured by time(1): a child forked from this interpreter would count its pages too.
    if not os.path.exists("/usr/bin/time"):
        return None
    out = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + command(program, lines, option),
                   cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return int(f.read().split()[-1])


def seconds_from_pipe(program, lines, work):
    start = time.perf_counter()
    subprocess.run(command(program, lines, "-N"), cwd=work, input=b"", stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def seconds_on_terminal(program, lines, work):
    start = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execv(program, command(program, lines, "-N"))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--generator", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="ma85_bench_") as work:
        for lines in (10,) + SIZES:
            generate(args.generator, lines, os.path.join(work, f"gen{lines}.asm"))
        startup = {option: instructions(program, 10, option, work) for option in OPTIONS}
        print("ma85 instruction counts (callgrind), sources of gen8085.py --seed 1")
        print(f"{'':34}{'before':>12}{'now':>12}{'goal':>12}")
        print(f"{'start-up (10 lines, -N)':34}{BEFORE['startup']:>12,}{startup['-N']:>12,}"
              f"{GOALS['startup']:>12,}")
        per_line = {}
        for option in OPTIONS:
            for lines in SIZES:
                total = instructions(program, lines, option, work)
                per_line[option, lines] = (total - startup[option]) / lines
                label = f"per line, {lines:,} lines, {option}"
                print(f"{label:34}{BEFORE[option, lines]:>12,}{per_line[option, lines]:>12,.0f}"
                      f"{GOALS[option]:>12,}")
        for option in OPTIONS:
            growth = per_line[option, SIZES[1]] / per_line[option, SIZES[0]] - 1
            label = f"growth 5,000 to 55,000, {option}"
            before = BEFORE[option, SIZES[1]] / BEFORE[option, SIZES[0]] - 1
            print(f"{label:34}{before:>12.1%}{growth:>12.1%}{'10.0%':>12}")
        calls = system_calls(program, SIZES[1], work)
        if calls is not None:
            print(f"{'system calls, 55,000 lines, -N':34}{BEFORE['syscalls']:>12,}{calls:>12,}")
        peak = peak_kib(program, SIZES[1], "-DX", work)
        if peak is not None:
            print(f"{'peak memory KiB, 55,000, -DX':34}{BEFORE['peak_kib']:>12,}{peak:>12,}"
                  f"{BEFORE['peak_kib']:>12,}")
        pipe = best(seconds_from_pipe, program, SIZES[1], work)
        terminal = best(seconds_on_terminal, program, SIZES[1], work)
        print(f"{'terminal / pipe time, 55,000, -N':34}{BEFORE['tty_over_pipe']:>12.1f}"
              f"{terminal / pipe:>12.1f}{2.0:>12.1f}")
        print(f"  (wall time, best of 5: pipe {pipe * 1000:.1f} ms, terminal {terminal * 1000:.1f} ms)")


if __name__ == "__main__":
    main()
