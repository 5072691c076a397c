#!/usr/bin/env python3
"""Runs the golden cases against built programs, each run a process of its own in a scratch
folder: the Windows programs under Wine, or any other build of the programs.

The cases are the ones of tests/golden, compared with the same expected files byte for byte.
A case is left out when it needs what only the in-process run can give: the operator's keys
(`keys`), a creation made to fail (`failcreate`), a read-only name (`readonly`), the printer
(`expect/printer.txt`), or when it is named in a skip file (`--skip`: one case a line, `#`
starts a comment) because it holds a name whose meaning differs on the host. A case named there
with the word `reasons` after it runs, but its error stream is not compared: it holds the
system's reason for a failure, which each system words in its own way.

Prints one line per case that fails or is left out, and at the end "N passed, N failed,
N skipped"; the exit status is 1 when a case failed.
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

# Tue Dec 22 2026 09:05 UTC: the time of the in-process runs.
FIXED_TIME = "1797930300"
CASE_FILES = {"command", "console.in", "failcreate", "readonly", "keys", "cwd", "pending",
              "passes-disagree", "expect"}
LINK_CASE_FILES = {"assemble", "link", "expect", "pending"}


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def words(path):
    text = read(path)
    return text.decode("utf-8").split() if text else []


def command_words(path):
    """The words of a `command` file; a part in single or double quotation marks may hold blanks
    and the other quotation mark."""
    text = (read(path) or b"").decode("utf-8")
    out, i = [], 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        word = ""
        while i < len(text) and not text[i].isspace():
            if text[i] in "'\"":
                close = text.find(text[i], i + 1)
                close = len(text) if close < 0 else close
                word += text[i + 1:close]
                i = close + 1
            else:
                word += text[i]
                i += 1
        out.append(word)
    return out


def stored_name(name):
    """A name in the golden folders spells a backslash as %5C, for checkouts on every system."""
    return name.replace("%5C", "\\")


def files_below(folder, skipped=()):
    found = {}
    if not os.path.isdir(folder):
        return found
    for root, dirs, names in os.walk(folder):
        rel_root = os.path.relpath(root, folder)
        if rel_root == ".":
            dirs[:] = [d for d in dirs if d not in skipped]
            names = [n for n in names if n not in skipped]
        for n in names:
            rel = n if rel_root == "." else os.path.join(rel_root, n).replace(os.sep, "/")
            found[stored_name(rel)] = read(os.path.join(root, n))
    return found


def write_inputs(work, inputs):
    for name, data in inputs.items():
        path = os.path.join(work, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def first_difference(expected, actual):
    if expected == actual:
        return None
    at = 0
    while at < len(expected) and at < len(actual) and expected[at] == actual[at]:
        at += 1
    line = expected[:at].count(b"\n") + 1
    start = max(0, at - 24)
    return (f"first difference at byte {at}, line {line}; expected {len(expected)} bytes, "
            f"got {len(actual)}\n      expected: {expected[start:start + 64]!r}\n"
            f"      actual:   {actual[start:start + 64]!r}")


class Runner:
    def __init__(self, args):
        self.prefix = shlex.split(args.runner) if args.runner else []
        self.ma85 = os.path.abspath(args.ma85)
        self.ma85link = os.path.abspath(args.ma85link)
        self.ma85dump = os.path.abspath(args.ma85dump)
        self.timeout = args.timeout

    def run(self, program, arguments, cwd, stdin=b""):
        env = dict(os.environ, SOURCE_DATE_EPOCH=FIXED_TIME)
        try:
            p = subprocess.run(self.prefix + [program] + arguments, cwd=cwd, input=stdin,
                               capture_output=True, env=env, timeout=self.timeout)
        except subprocess.TimeoutExpired:
            return None
        return p


def how_it_ended(p):
    if p is None:
        return "timed out"
    return f"status {p.returncode}, error stream {p.stderr[:200]!r}"


def snapshot(work):
    return files_below(work)


def check_files(problems, before, after, expected, absent):
    for name, data in expected.items():
        if name not in after:
            problems.append(f"file {name} was not written")
        else:
            diff = first_difference(data, after[name])
            if diff:
                problems.append(f"file {name}: {diff}")
    for name, data in after.items():
        if name in expected:
            continue
        if name not in before:
            problems.append(f"unexpected new file {name} ({len(data)} bytes)")
        elif before[name] != data:
            problems.append(f"input file {name} was changed")
    for name in before:
        if name not in after and name not in absent:
            problems.append(f"input file {name} was removed")
    for name in absent:
        if name in after:
            problems.append(f"file {name} should not exist")


def assembler_case(runner, folder, work, own_reasons):
    expect = os.path.join(folder, "expect")
    args = command_words(os.path.join(folder, "command"))
    inputs = files_below(folder, CASE_FILES)
    write_inputs(work, inputs)
    expected = files_below(os.path.join(expect, "files"))
    # The in-process files have no folders: the folders that the outputs go to are made here.
    for name in expected:
        if "/" in name:
            os.makedirs(os.path.join(work, *name.split("/")[:-1]), exist_ok=True)
    stdin = read(os.path.join(folder, "console.in")) or b""
    # The run may start in a folder below the case folder; every name is from the case folder.
    start = words(os.path.join(folder, "cwd"))
    cwd = os.path.join(work, *start[0].split("/")) if start else work
    os.makedirs(cwd, exist_ok=True)
    p = runner.run(runner.ma85, args, cwd, stdin)
    if p is None:
        return ["timed out"]
    problems = []
    status = int(words(os.path.join(expect, "exit"))[0])
    if p.returncode != status:
        problems.append(f"exit status {p.returncode}, expected {status}")
    diff = first_difference(read(os.path.join(expect, "console.txt")), p.stdout)
    if diff:
        problems.append(f"console text: {diff}")
    errors = read(os.path.join(expect, "errors.txt"))
    if errors is not None and not own_reasons:
        diff = first_difference(errors, p.stderr)
        if diff:
            problems.append(f"error stream: {diff}")
    after = snapshot(work)
    check_files(problems, inputs, after, expected, words(os.path.join(expect, "absent")))
    for dump_name, text in files_below(os.path.join(expect, "dump")).items():
        name = dump_name[:-len(".txt")]
        if name not in after:
            problems.append(f"no file {name} to inspect")
            continue
        d = runner.run(runner.ma85dump, [name], work)
        if d is None or d.returncode != 0:
            problems.append(f"ma85dump {name} failed: {how_it_ended(d)}")
            continue
        diff = first_difference(text, d.stdout)
        if diff:
            problems.append(f"inspection of {name}: {diff}")
    return problems


def link_case(runner, folder, work, own_reasons):
    expect = os.path.join(folder, "expect")
    inputs = files_below(folder, LINK_CASE_FILES)
    write_inputs(work, inputs)
    for line in (read(os.path.join(folder, "assemble")) or b"").decode().splitlines():
        if not line.split():
            continue
        p = runner.run(runner.ma85, line.split(), work)
        if p is None or p.returncode != 0:
            return [f"ma85 {line} failed: {how_it_ended(p)}"]
    before = snapshot(work)
    p = runner.run(runner.ma85link, words(os.path.join(folder, "link")), work)
    if p is None:
        return ["timed out"]
    problems = []
    status = int(words(os.path.join(expect, "exit"))[0])
    if p.returncode != status:
        problems.append(f"exit status {p.returncode}, expected {status}")
    for stream, data in (("stdout.txt", p.stdout), ("stderr.txt", p.stderr)):
        if own_reasons and stream == "stderr.txt":
            continue
        diff = first_difference(read(os.path.join(expect, stream)) or b"", data)
        if diff:
            problems.append(f"{stream}: {diff}")
    check_files(problems, before, snapshot(work), files_below(os.path.join(expect, "files")),
                words(os.path.join(expect, "absent")))
    return problems


def skip_reason(folder, skipped, name):
    if name in skipped:
        return "its names mean something else on this host"
    for marker, reason in (("pending", "pending"), ("keys", "needs the operator's keys"),
                           ("failcreate", "needs a creation made to fail"),
                           ("readonly", "needs read-only names of the in-process files")):
        if os.path.exists(os.path.join(folder, marker)):
            return reason
    if read(os.path.join(folder, "expect", "printer.txt")):
        return "needs the printer"
    return None


def discover(golden):
    cases = []
    for root, dirs, names in os.walk(golden):
        dirs.sort()
        if "command" in names:
            cases.append((os.path.relpath(root, golden).replace(os.sep, "/"), root, "assembler"))
        elif "link" in names and "assemble" in names:
            cases.append((os.path.relpath(root, golden).replace(os.sep, "/"), root, "link"))
    return sorted(cases)


def run_in_scratch(run, runner, folder, own_reasons):
    work = tempfile.mkdtemp(prefix="ma85-golden-")
    try:
        return run(runner, folder, work, own_reasons)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--golden", required=True, help="the golden folder")
    parser.add_argument("--ma85", required=True)
    parser.add_argument("--ma85link", required=True)
    parser.add_argument("--ma85dump", required=True)
    parser.add_argument("--runner", default="", help="command that runs a program (wine)")
    parser.add_argument("--skip", action="append", default=[], help="file of cases to leave out")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--verbose", action="store_true", help="also name the cases left out")
    args = parser.parse_args()
    skipped, own_reasons = set(), set()
    for path in args.skip:
        for line in open(path, encoding="utf-8"):
            fields = line.split("#", 1)[0].split()
            if fields == [fields[0], "reasons"] if fields else False:
                own_reasons.add(fields[0])
            elif fields:
                skipped.add(fields[0])
    runner = Runner(args)
    passed = failed = left_out = 0
    for name, folder, kind in discover(args.golden):
        reason = skip_reason(folder, skipped, name)
        if reason:
            left_out += 1
            if args.verbose:
                print(f"skipped {name}: {reason}")
            continue
        run = assembler_case if kind == "assembler" else link_case
        problems = run_in_scratch(run, runner, folder, name in own_reasons)
        if problems and runner.prefix:
            # Under a runner (Wine) a program now and then fails to start under load: the case is
            # run once more in a fresh folder, and the first failure is printed. The outputs of a
            # case do not vary, so a fault of the program fails both times.
            print(f"note: {name} failed once under the runner; run again. First failure:")
            for p in problems:
                print(f"    {p}")
            problems = run_in_scratch(run, runner, folder, name in own_reasons)
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print(f"    {p}")
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed, {left_out} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
