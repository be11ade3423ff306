#!/usr/bin/env python3
"""The options that --help names (of the program and of its export, import, sync, find and match commands) are
the options the README's table and the manual page name: none missing, none left over.

usage: options_named_alike.py PATH-OF-CARDMINDER README.md cardminder.1
"""
import re
import subprocess
import sys

LONG_OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")


def main():
    binary, readme, page = sys.argv[1:4]
    help_text = ""
    for command in ([], ["export"], ["import"], ["sync"], ["find"], ["match"]):
        run = subprocess.run([binary, *command, "--help"], capture_output=True, text=True)
        assert run.returncode == 0, (command, run.returncode, run.stderr)
        help_text += run.stdout
    named = {"--help": set(LONG_OPTION.findall(help_text))}
    with open(readme, encoding="utf-8") as f:
        table = [line for line in f if line.startswith("| `--")]
    named["README.md"] = set(LONG_OPTION.findall("".join(table)))
    with open(page, encoding="utf-8") as f:
        named["cardminder.1"] = set(LONG_OPTION.findall(f.read().replace("\\-", "-")))
    everything = set().union(*named.values())
    gaps = {source: sorted(everything - options) for source, options in named.items() if everything - options}
    assert not gaps, "options missing: %r" % gaps
    print("--help, README.md and the manual page name the same options:", " ".join(sorted(everything)))


if __name__ == "__main__":
    main()
