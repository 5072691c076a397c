#!/usr/bin/env python3
"""Checks of the Windows programs (under Wine) that only Windows names and devices give, and the
comparison of their outputs with the Linux programs' outputs for the bundled examples.

Usage: windows_cases.py --windows BUILD --linux BUILD --source TREE [--runner wine]
Each check runs in a scratch folder of its own. Prints a line per failed check and at the end
"N passed, N failed"; the exit status is 1 when a check failed.
"""
import argparse
import os
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile

FIXED_TIME = "1797930300"  # Tue Dec 22 2026 09:05 UTC
SAME_NAMES = b"Input and Output Filenames are Indentical"
PROGRAM = b"\tORG\t100H\nSTART:\tMVI\tA,41H\n\tOUT\t11H\n\tHLT\n\tEND\tSTART\n"


class Programs:
    def __init__(self, folder, prefix, suffix):
        self.folder = os.path.abspath(folder)
        self.prefix = prefix
        self.suffix = suffix

    def run(self, program, args, cwd, stdin=b""):
        env = dict(os.environ, SOURCE_DATE_EPOCH=FIXED_TIME)
        path = os.path.join(self.folder, program + self.suffix)
        return subprocess.run(self.prefix + [path] + args, cwd=cwd, input=stdin,
                              capture_output=True, env=env, timeout=120)


def files_in(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(root, n)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found


def put(folder, name, data):
    path = os.path.join(folder, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def windows_name(path):
    """The name of a host path through Wine's drive Z:, which holds the whole file tree."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Checks:
    def __init__(self, windows, linux, source):
        self.win = windows
        self.linux = linux
        self.source = source

    def scratch(self):
        return tempfile.mkdtemp(prefix="ma85-windows-")

    def linux_object(self, args, inputs):
        """The files a Linux run of the same source writes."""
        work = self.scratch()
        try:
            for name, data in inputs.items():
                put(work, name, data)
            p = self.linux.run("ma85", args, work)
            if p.returncode != 0:
                return None
            return files_in(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    # Each check returns a list of problems (empty when it passes).

    def backslash_names(self, work):
        """Both separators end the folder part: src\\prog is src\\prog.asm, and the object and
        listing go beside it; the same bytes as the Linux run of src/prog."""
        put(work, "src/prog.asm", PROGRAM)
        p = self.win.run("ma85", ["-Q", "src\\prog", "src\\prog.obj", "-D"], work)
        problems = [] if p.returncode == 0 else [f"status {p.returncode}: {p.stdout!r}"]
        got = files_in(work)
        want = self.linux_object(["-Q", "src/prog", "src/prog.obj", "-D"], {"src/prog.asm": PROGRAM})
        if want is None:
            return problems + ["the Linux run failed"]
        if sorted(got) != sorted(want) or got["src/prog.obj"] != want["src/prog.obj"]:
            problems.append(f"files {sorted(got)} differ from the Linux run's {sorted(want)}")
        # The listing names the source as it was given.
        if got.get("src/prog.lst", b"").replace(b"src\\prog", b"src/prog") != want["src/prog.lst"]:
            problems.append("src\\prog.lst differs from the Linux run's beyond the name")
        return problems

    def extension_after_backslash(self, work):
        """A dot in a folder name is no extension: old.dir\\prog gets .asm."""
        put(work, "old.dir/prog.asm", PROGRAM)
        p = self.win.run("ma85", ["-Q", "old.dir\\prog", "old.dir\\prog.obj", "-N"], work)
        if p.returncode != 0:
            return [f"status {p.returncode}: {p.stdout!r}"]
        if "old.dir/prog.obj" not in files_in(work):
            return ["no old.dir\\prog.obj"]
        # Without an object name: the object goes beside the source, named up to the first dot
        # after the last backslash.
        put(work, "src/x.asm", PROGRAM)
        os.makedirs(os.path.join(work, "build"))
        p = self.win.run("ma85", ["-Q", "..\\src\\x", "-D"], os.path.join(work, "build"))
        got = sorted(files_in(work))
        want = ["old.dir/prog.asm", "old.dir/prog.obj", "src/x.asm", "src/x.lst", "src/x.obj"]
        return [] if p.returncode == 0 and got == want else [f"..\\src\\x: {p.returncode} {got}"]

    def drive_letter(self, work):
        """A source and an object named with a drive letter and a full path."""
        put(work, "prog.asm", PROGRAM)
        source = windows_name(os.path.join(work, "prog.asm"))
        target = windows_name(os.path.join(work, "out.obj"))
        p = self.win.run("ma85", ["-Q", source, target, "-N"], work)
        problems = [] if p.returncode == 0 else [f"status {p.returncode}: {p.stdout!r}"]
        want = self.linux_object(["-Q", "prog.asm", "out.obj", "-N"], {"prog.asm": PROGRAM})
        if want is None or files_in(work).get("out.obj") != want.get("out.obj"):
            problems.append("out.obj differs from the Linux run's")
        return problems

    def nul_device(self, work):
        """NUL takes an object, a listing and an image in place: no file appears, none is left."""
        put(work, "prog.asm", PROGRAM)
        problems = []
        p = self.win.run("ma85", ["-Q", "prog.asm", "NUL", "-N"], work)
        if p.returncode != 0:
            problems.append(f"ma85 to NUL: status {p.returncode}: {p.stdout!r}")
        if sorted(files_in(work)) != ["prog.asm"]:
            problems.append(f"ma85 to NUL left {sorted(files_in(work))}")
        p = self.win.run("ma85", ["-Q", "prog.asm", "prog.obj", "-N"], work)
        p = self.win.run("ma85link", ["prog.obj", "-o", "NUL"], work)
        if p.returncode != 0:
            problems.append(f"ma85link to NUL: status {p.returncode}: {p.stderr!r}")
        if sorted(files_in(work)) != ["prog.asm", "prog.obj"]:
            problems.append(f"ma85link to NUL left {sorted(files_in(work))}")
        return problems

    def read_only_source(self, work):
        """A read-only source (and include file) assembles; both stay as they were."""
        include = b"\tMVI\tB,1\n"
        put(work, "prog.asm", b"\tINCLUDE\tpart.asm\n" + PROGRAM)
        put(work, "part.asm", include)
        for name in ("prog.asm", "part.asm"):
            os.chmod(os.path.join(work, name), stat.S_IREAD)
        p = self.win.run("ma85", ["-Q", "prog.asm", "prog.obj", "-D"], work)
        problems = [] if p.returncode == 0 else [f"status {p.returncode}: {p.stdout!r}"]
        got = files_in(work)
        if sorted(got) != ["part.asm", "prog.asm", "prog.lst", "prog.obj"]:
            problems.append(f"files {sorted(got)}")
        if got.get("part.asm") != include:
            problems.append("part.asm changed")
        if os.stat(os.path.join(work, "prog.asm")).st_mode & 0o222:
            problems.append("prog.asm lost its read-only mark")
        return problems

    def folders_refused(self, work):
        """A folder named as the source, the object or the image is refused with the same text,
        reason and status as on Linux."""
        problems = []
        for program, args, setup in (
                ("ma85", ["dir.asm"], ["dir.asm/"]),
                ("ma85", ["prog.asm", "out.obj", "-N"], ["prog.asm", "out.obj/"]),
                ("ma85link", ["prog.obj", "-o", "img"], ["prog.obj", "img/"])):
            runs = []
            for programs in (self.win, self.linux):
                folder = os.path.join(work, str(len(runs)) + program + args[-1])
                for name in setup:
                    if name.endswith("/"):
                        os.makedirs(os.path.join(folder, name))
                    elif name == "prog.obj":
                        put(folder, "prog.asm", PROGRAM)
                        programs.run("ma85", ["-Q", "prog.asm", "prog.obj", "-N"], folder)
                    else:
                        put(folder, name, PROGRAM)
                p = programs.run(program, args, folder)
                runs.append((p.returncode, p.stdout, p.stderr, sorted(files_in(folder))))
            if runs[0] != runs[1]:
                problems.append(f"{program} {' '.join(args)}: {runs[0]} / {runs[1]}")
            elif b"Is a directory" not in runs[0][2]:
                problems.append(f"{program} {' '.join(args)}: no reason: {runs[0][2]!r}")
        return problems

    def same_file_spellings(self, work):
        """An object named as the source through .\\ or in other letter cases is refused and the
        source stays; a listing named as the source through ./ too."""
        problems = []
        put(work, "prog.asm", PROGRAM)
        for args in (["prog.asm", ".\\prog.asm"], ["prog.asm", "PROG.ASM"], ["prog", ".\\Prog.Asm"],
                     ["Prog.asm", "./prog.ASM"], ["prog.asm", windows_name(os.path.join(work, "PROG.asm"))]):
            p = self.win.run("ma85", args, work)
            if p.returncode != 1 or SAME_NAMES not in p.stdout:
                problems.append(f"ma85 {' '.join(args)}: status {p.returncode}: {p.stdout[-120:]!r}")
            if files_in(work) != {"prog.asm": PROGRAM}:
                problems.append(f"ma85 {' '.join(args)} left {sorted(files_in(work))}")
        return problems

    def other_case_is_one_file(self, work):
        """An object named in other letter cases than an existing one replaces that one file."""
        put(work, "prog.asm", PROGRAM)
        put(work, "prog.obj", b"old")
        p = self.win.run("ma85", ["-Q", "prog.asm", "PROG.OBJ", "-N"], work)
        got = files_in(work)
        problems = [] if p.returncode == 0 else [f"status {p.returncode}"]
        if sorted(got) != ["prog.asm", "prog.obj"] or got["prog.obj"] == b"old":
            problems.append(f"files {sorted(got)}")
        return problems

    def non_ascii_name(self, work):
        """A name outside ASCII reaches the file system through the wide API."""
        name = "pr\u00fcfung"
        put(work, name + ".asm", PROGRAM)
        p = self.win.run("ma85", ["-Q", name, "-N"], work)
        if p.returncode != 0:
            return [f"status {p.returncode}: {p.stdout!r}"]
        got = files_in(work)
        if name + ".obj" not in got:
            return [f"files {sorted(got)}"]
        d = self.win.run("ma85dump", [name + ".obj"], work)
        return [] if d.returncode == 0 else [f"ma85dump status {d.returncode}: {d.stderr!r}"]

    def examples_match_linux(self, work):
        """The objects, listings and images of examples/ are the same bytes as the Linux ones, and
        so are those of demo.asm with CR LF, LF and lone CR line ends; the simulator runs the
        image alike."""
        examples = os.path.join(self.source, "examples")
        inputs = {}
        inputs = files_in(examples)
        lf = inputs["demo.asm"].replace(b"\r\n", b"\n")
        inputs["demo-lf.asm"] = lf
        inputs["demo-crlf.asm"] = lf.replace(b"\n", b"\r\n")
        inputs["demo-cr.asm"] = lf.replace(b"\n", b"\r")
        runs = [("ma85", ["-Q", "demo.asm", "demo.obj", "-DX"]),
                ("ma85", ["-Q", "hello.asm", "hello.obj", "-D"]),
                ("ma85link", ["hello.obj"]),
                ("ma85link", ["hello.obj", "-o", "hello.bin"]),
                ("ma85link", ["hello.obj", "-f", "srec", "-o", "hello.s19", "-m", "hello.map"]),
                ("ma85sim", ["--out", "11H=stdout", "hello.hex"]),
                ("ma85sim", ["--out", "11H=stdout", "hello.s19"])]
        # The board example, as its Makefile builds it (with BOARD=2).
        for module in ("main", "io"):
            runs.append(("ma85", ["-I", "include", "--define", "BOARD=2", "--delete-on-error",
                                  f"--depfile={module}.d", "-Q", f"{module}.asm", f"{module}.obj",
                                  "-D"], "board"))
        runs.append(("ma85link", ["--place", "CODE=0100H", "-o", "board.hex", "-m", "board.map",
                                  "main.obj", "io.obj"], "board"))
        for variant in ("lf", "crlf", "cr"):
            runs.append(("ma85", ["-Q", f"demo-{variant}.asm", f"d{variant}.obj", "-DX"]))
        outputs = {}
        for label, programs in (("windows", self.win), ("linux", self.linux)):
            folder = os.path.join(work, label)
            for name, data in inputs.items():
                put(folder, name, data)
            statuses = []
            for program, args, *within in runs:
                p = programs.run(program, args, os.path.join(folder, *within))
                statuses.append((program, args[-1], p.returncode, p.stdout, p.stderr))
            outputs[label] = (files_in(folder), statuses)
        problems = []
        (wfiles, wstat), (lfiles, lstat) = outputs["windows"], outputs["linux"]
        if wstat != lstat:
            problems.append(f"console text or status differ: {wstat} / {lstat}")
        if sorted(wfiles) != sorted(lfiles):
            problems.append(f"files {sorted(wfiles)} / {sorted(lfiles)}")
        for name in sorted(set(wfiles) & set(lfiles)):
            if wfiles[name] != lfiles[name]:
                problems.append(f"{name} differs")
        for needed in ("demo.obj", "demo.lst", "hello.hex", "hello.bin", "hello.s19", "hello.map",
                       "board/main.lst", "board/io.d", "board/board.hex", "board/board.map"):
            if needed not in wfiles:
                problems.append(f"no {needed}")
        return problems


def run_check(checks, name):
    work = checks.scratch()
    try:
        return getattr(checks, name)(work)
    except Exception as e:  # a check that breaks is a failed check
        return [f"{type(e).__name__}: {e}"]
    finally:
        for root, dirs, files in os.walk(work):
            for n in files:
                os.chmod(os.path.join(root, n), 0o644)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windows", required=True, help="folder of ma85.exe and the others")
    parser.add_argument("--linux", required=True, help="folder of the Linux programs")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--runner", default="wine")
    args = parser.parse_args()
    checks = Checks(Programs(args.windows, shlex.split(args.runner), ".exe"),
                    Programs(args.linux, [], ""), os.path.abspath(args.source))
    names = [n for n in Checks.__dict__ if not n.startswith("_") and n not in
             ("scratch", "linux_object")]
    passed = failed = 0
    for name in names:
        problems = run_check(checks, name)
        if problems:
            # Under load a program now and then fails to start under Wine: the check runs once
            # more in a fresh folder, the first failure printed; a fault of the program fails twice.
            print(f"note: windows/{name} failed once; run again. First failure:")
            for p in problems:
                print(f"    {p}")
            problems = run_check(checks, name)
        if problems:
            failed += 1
            print(f"FAIL windows/{name}")
            for p in problems:
                print(f"    {p}")
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
