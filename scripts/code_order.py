#!/usr/bin/env python3
"""Writes the program's code order: the functions a start and a typical session run, one
mangled name a line, for the linker to place together (cmake/code_order.txt).

    scripts/code_order.py PROGRAM [OUTPUT]

The program runs under valgrind's callgrind on a pseudo-terminal of 80x25, as a user starts
it: the title, the colour question, a card added, a save, a quick scan on the screen, a
search, the utilities screen and the end. Every function of the program's own file that ran
is written, the most often entered first, so that the pages the start touches are few and
the kernel's read-ahead around them brings in code that runs rather than code that waits.
Needs valgrind (Debian's valgrind package)."""

import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

F = {n: s for n, s in zip(range(1, 9), ["\033OP", "\033OQ", "\033OR", "\033OS", "\033[15~", "\033[17~", "\033[18~", "\033[19~"])}

# What a user types, a step at a time; each step waits for the screen to settle (and, where
# given, for a text to be shown) before the next is sent.
SESSION = [
    ("\r", "Hit ENTER"),
    ("n", None),
    (F[1], None),
    ("Mike Brown\r12 Elm St\rSpringfield\rIL\r62701\r555-0100\r\r150-200K\r60K\r20K\r3\rRanch\r2 car\r1 acre\r"
     "North side\rcall after 6\r", None),
    ("\r", None),
    (F[7], None),
    ("A\rLEADS\r", None),
    (F[3], None),
    (F[1], None),
    ("\r", None),
    ("\r", None),
    (F[2], None),
    ("1\rMike\r", None),
    (F[5], None),
    (F[8], None),
    (F[5], None),
    (F[5], None),
    ("y\r", None),
    ("QUIT\r", None),
    (F[3], None),
]


def settle(fd, quiet, limit):
    """Reads the terminal until it has been quiet for `quiet` seconds (or `limit` passed)."""
    out = b""
    last = time.monotonic()
    end = last + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
            last = time.monotonic()
        elif time.monotonic() - last >= quiet:
            break
    return out


def profile(program, work):
    data = os.path.join(work, "data")
    out_file = os.path.join(work, "callgrind.out")
    argv = ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no", "--compress-pos=no",
            "--dump-line=no", "--callgrind-out-file=" + out_file, program, "--data", data]
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["HOME"] = work
        os.environ.pop("CARDMINDER_DATA", None)
        os.environ.pop("CARDMINDER_PRINTER", None)
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    shown = settle(fd, 1.0, 60)
    for keys, wanted in SESSION:
        deadline = time.monotonic() + 60
        while wanted is not None and wanted.encode() not in shown and time.monotonic() < deadline:
            shown += settle(fd, 0.3, 5)
        os.write(fd, keys.encode())
        shown = settle(fd, 0.6, 30)
    deadline = time.monotonic() + 60
    status = None
    while time.monotonic() < deadline:
        settle(fd, 0.2, 1)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        sys.exit("code_order: the program did not end after the session's last key")
    os.close(fd)
    return out_file


def functions_of(program, out_file):
    """The program's own functions in the profile, the most often entered first."""
    real = os.path.realpath(program)
    calls = {}
    current_object = None
    current = None
    own = False
    with open(out_file, encoding="utf-8", errors="replace") as profile_file:
        for line in profile_file:
            if line.startswith("ob="):
                current_object = line[3:].strip()
            elif line.startswith("fn="):
                current = line[3:].strip()
                own = current_object is not None and os.path.realpath(current_object) == real
                if own:
                    calls.setdefault(current, 0)
            elif line.startswith("cfn=") or line.startswith("cob="):
                continue
            elif line.startswith("calls=") and own:
                pass
            elif own and current is not None and re.match(r"^\d", line):
                calls[current] += 1
    return sorted(calls, key=lambda name: (-calls[name], name))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    output = sys.argv[2] if len(sys.argv) == 3 else None
    if shutil.which("valgrind") is None:
        sys.exit("code_order: valgrind is needed (apt-get install valgrind)")
    work = tempfile.mkdtemp(prefix="cardminder-order-")
    try:
        names = functions_of(program, profile(program, work))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # Names the linker cannot place on their own (local labels, thunks' aliases) are left out.
    names = [n for n in names if n and not n.startswith("0x") and "'" not in n]
    text = "".join(n + "\n" for n in names)
    if output:
        with open(output, "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    print(f"code_order: {len(names)} functions", file=sys.stderr)


if __name__ == "__main__":
    main()
