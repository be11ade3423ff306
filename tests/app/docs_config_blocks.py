#!/usr/bin/env python3
"""Every configuration block of the README and the manual page, copied out and run as a
user would copy it: a vdirsyncer configuration goes through `vdirsyncer discover` and
`sync` against the test's own Radicale on 127.0.0.1, with only the places a user must
change (folders, server address, password command) changed, every comment kept.

Blocks are found by their markers, not by their place: a fenced block with the info string
ini, conf, cfg or toml in the README, and a .nf/.fi block holding an INI section header in
the manual page. A block of a kind this test cannot run fails it, so that a new kind of
configuration in the docs gets a runner here.

usage: docs_config_blocks.py PATH-OF-CARDMINDER README.md cardminder.1
Exit status 77 (a skip) only when radicale or vdirsyncer is not installed.
"""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carddav_sync  # noqa: E402  (its Radicale, card file and runners)

CONFIG_INFO = {"ini", "conf", "cfg", "toml"}
SECTION = re.compile(r"^\s*\[[^\]]+\]\s*(#.*)?$")


def readme_blocks(path):
    blocks, current, info = [], None, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fence = re.match(r"^\s*```\s*(\S*)", line)
            if fence and current is None:
                info, current, start = fence.group(1).lower(), [], number
            elif fence:
                if info in CONFIG_INFO:
                    blocks.append(("%s:%d" % (os.path.basename(path), start), "".join(current)))
                current = None
            elif current is not None:
                current.append(line)
    return blocks


def unroff(line):
    return (line.replace("\\-", "-").replace("\\e", "\\").replace("\\(aq", "'").replace("\\(dq", '"')
            .replace("\\&", "").replace("\\ ", " "))


def manual_blocks(path):
    blocks, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith(".nf"):
                current, start = [], number
            elif line.startswith(".fi") and current is not None:
                text = "".join(current)
                if any(SECTION.match(row) for row in text.splitlines()):
                    blocks.append(("%s:%d" % (os.path.basename(path), start), text))
                current = None
            elif current is not None and not line.startswith("."):
                current.append(unroff(line))
    return blocks


def set_value(text, key, value):
    """`key = value` lines get `value`; what follows the old value on the line (a comment) stays."""
    pattern = re.compile(r'^(\s*%s\s*=\s*)("[^"]*"|\[[^\]]*\]|\S+)(.*)$' % re.escape(key), re.M)
    assert pattern.search(text), "the block sets no %s" % key
    return pattern.sub(lambda m: m.group(1) + value + m.group(3), text)


def run_vdirsyncer_block(binary, where, block, top):
    data = os.path.join(top, "data")
    for drive in "ABCD":
        os.makedirs(os.path.join(data, drive))
        open(os.path.join(data, drive, "index.key"), "wb").close()
    with open(os.path.join(data, "B", "LEADS.REC"), "wb") as f:
        f.write(carddav_sync.card_file_bytes(carddav_sync.CARDS + [["ZZZ"] + [""] * 15]))
    with open(os.path.join(data, "B", "index.key"), "wb") as f:
        f.write(carddav_sync.padded(b"LEADS\r\n"))
    server = carddav_sync.Server(top)
    try:
        server.make_address_book()
        secret = os.path.join(top, "secret")
        with open(os.open(secret, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
            f.write(server.password + "\n")
        vdir = os.path.join(top, "contacts", "leads")
        config = set_value(block, "status_path", '"%s/"' % os.path.join(top, "status"))
        config = set_value(config, "path", '"%s/"' % vdir)
        config = set_value(config, "url", '"%s"' % server.url())
        if re.search(r"^\s*password\.fetch\s*=", config, re.M):
            config = set_value(config, "password.fetch", '["command", "cat", "%s"]' % secret)
        else:
            config = set_value(config, "password", '"%s"' % server.password)
        path = os.path.join(top, "vdirsyncer.conf")
        with open(path, "w") as f:
            f.write(config)
        carddav_sync.cardminder(binary, data, "export", "--format", "vdir", "B:LEADS", vdir)
        for step in ("discover", "sync"):
            result = carddav_sync.run(["vdirsyncer", "--config", path, step])
            assert result.returncode == 0, "%s: vdirsyncer %s: %s\n%s" % (
                where, step, result.stderr.decode(errors="replace"), config)
        items = server.items()
        assert len(items) == len(carddav_sync.CARDS), (where, sorted(items))
    finally:
        server.stop()


def main():
    binary, readme, manual = (os.path.abspath(p) for p in sys.argv[1:4])
    blocks = readme_blocks(readme) + manual_blocks(manual)
    assert blocks, "no configuration block found in the README or the manual page"
    missing = [program for program in ("radicale", "vdirsyncer") if shutil.which(program) is None]
    if missing:
        print("SKIP: %s not installed" % " and ".join(missing))
        sys.exit(carddav_sync.SKIP)
    ran = []
    for where, block in blocks:
        if re.search(r"^\s*\[general\]", block, re.M) and "status_path" in block:
            with tempfile.TemporaryDirectory(prefix="cardminder-docs-") as top:
                run_vdirsyncer_block(binary, where, block, top)
            ran.append(where)
        else:
            raise AssertionError("%s: a configuration block this test has no runner for:\n%s" % (where, block))
    print("ran as written: " + ", ".join(ran))


if __name__ == "__main__":
    main()
