#!/usr/bin/env python3
"""A sync ended by kill -9 at a random point, then a sync: nothing lost, nothing doubled.
The card file and its vdir are edited on both sides (fields changed, a conflict, cards
added and deleted on each side); each round copies them afresh, starts `cardminder sync`,
kills it after a random wait within the time a whole sync takes, and syncs again. Both
sides must then hold what one sync that was never cut short gives, and a third sync must
find nothing to change.

usage: sync_killed.py PATH-OF-CARDMINDER
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from carddav_sync import TITLES, card, card_file_bytes, cardminder, csv_rows, padded  # noqa: E402

ROUNDS = 25


def setup(binary, top):
    """A card file and its vdir after a first sync, then edited on both sides."""
    data = os.path.join(top, "data")
    vdir = os.path.join(top, "vdir")
    for drive in "ABCD":
        os.makedirs(os.path.join(data, drive))
        open(os.path.join(data, drive, "index.key"), "wb").close()
    with open(os.path.join(data, "B", "index.key"), "wb") as f:
        f.write(padded(b"LEADS\r\n"))
    cards = [card(Name="Prospect %02d" % i, City="Town %d" % i, Home_phone="555-%04d" % i,
                  Comments="first met in week %d" % i) for i in range(40)]
    leads = os.path.join(data, "B", "LEADS.REC")
    with open(leads, "wb") as f:
        f.write(card_file_bytes(cards + [["ZZZ"] + [""] * 15]))
    cardminder(binary, data, "sync", "B:LEADS", vdir)
    files = {}
    for name in os.listdir(vdir):
        if name.endswith(".vcf"):
            text = open(os.path.join(vdir, name), encoding="utf-8", newline="").read()
            files[text.split("FN:", 1)[1].split("\r\n", 1)[0]] = name
    # The desk: cities changed, one card conflicting with the phone, two deleted, three added.
    edited = [list(c) for c in cards]
    for i in range(0, 40, 4):
        edited[i][TITLES.index("City")] = "Moved %d" % i
    edited[1][TITLES.index("Comments")] = "desk note"
    del edited[30:32]
    edited += [card(Name="Desk %d" % i, City="Salem") for i in range(3)]
    with open(leads, "wb") as f:
        f.write(card_file_bytes(edited + [["ZZZ"] + [""] * 15]))
    # The phone: phones changed, the same card's comments otherwise, two deleted, three added.
    for i in range(2, 40, 5):
        path = os.path.join(vdir, files["Prospect %02d" % i])
        text = open(path, encoding="utf-8", newline="").read()
        text = text.replace("555-%04d" % i, "666-%04d" % i).replace("END:VCARD", "EMAIL:p%d@example.com\r\nEND:VCARD" % i)
        open(path, "w", encoding="utf-8", newline="").write(text)
    path = os.path.join(vdir, files["Prospect 01"])
    text = open(path, encoding="utf-8", newline="").read()
    open(path, "w", encoding="utf-8", newline="").write(text.replace("first met in week 1", "phone note"))
    for i in (35, 36):
        os.remove(os.path.join(vdir, files["Prospect %02d" % i]))
    for i in range(3):
        with open(os.path.join(vdir, "phone-%d.vcf" % i), "w", encoding="utf-8", newline="") as f:
            f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-%d\r\nFN:Phone %d\r\nTEL;TYPE=CELL:777-%d\r\n"
                    "EMAIL:x%d@example.com\r\nEND:VCARD\r\n" % (i, i, i, i))


def both_sides(binary, top):
    """The card file's rows, and the rows the vdir's files give, one file each."""
    data = os.path.join(top, "data")
    vdir = os.path.join(top, "vdir")
    names = sorted(n for n in os.listdir(vdir) if n.endswith(".vcf"))
    phone = []
    for name in names:
        single = os.path.join(top, "one")
        os.makedirs(single, exist_ok=True)
        shutil.copy(os.path.join(vdir, name), os.path.join(single, name))
        cardminder(binary, data, "import", "--replace", single, "D:ONE")
        phone += csv_rows(binary, data, "D:ONE")
        os.remove(os.path.join(single, name))
    return sorted(csv_rows(binary, data, "B:LEADS")), sorted(phone), names


def snapshot(top):
    """The bytes of the card file and of every file in the vdir."""
    vdir = os.path.join(top, "vdir")
    files = {n: open(os.path.join(vdir, n), "rb").read() for n in os.listdir(vdir) if not n.startswith(".cardminder-")}
    return open(os.path.join(top, "data", "B", "LEADS.REC"), "rb").read(), files


def sync(binary, top):
    return subprocess.run([binary, "--data", os.path.join(top, "data"), "sync", "B:LEADS", os.path.join(top, "vdir")],
                          capture_output=True, stdin=subprocess.DEVNULL, timeout=120)


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="cardminder-sync-killed-") as top:
        start = os.path.join(top, "start")
        setup(binary, start)
        whole = os.path.join(top, "whole")
        shutil.copytree(start, whole, symlinks=True)
        began = time.monotonic()
        result = sync(binary, whole)
        took = time.monotonic() - began
        assert result.returncode == 0, result.stderr.decode(errors="replace")
        want_cards, want_phone, want_names = both_sides(binary, whole)
        # 40, less 2 deleted here and 1 on the phone (the other one deleted there was changed
        # here, and is kept), and 3 added on each side.
        assert want_cards == want_phone and len(want_cards) == 43, (want_cards, want_phone)
        assert len(want_names) == 43, want_names
        rng = random.Random(os.environ.get("CARDMINDER_TEST_SEED", "sync-killed"))
        cut_between = 0  # rounds killed after some of the writes and before the last
        for round_number in range(ROUNDS):
            here = os.path.join(top, "round%d" % round_number)
            shutil.copytree(start, here, symlinks=True)
            process = subprocess.Popen([binary, "--data", os.path.join(here, "data"), "sync", "B:LEADS",
                                        os.path.join(here, "vdir")], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, took * 1.2))
            process.send_signal(signal.SIGKILL)
            process.wait()
            if snapshot(here) not in (snapshot(start), snapshot(whole)):
                cut_between += 1
            again = sync(binary, here)
            assert again.returncode == 0, (round_number, again.stderr.decode(errors="replace"))
            cards, phone, names = both_sides(binary, here)
            assert cards == want_cards, (round_number, cards)
            assert phone == want_phone, (round_number, phone)
            assert len(names) == len(want_names), (round_number, names)
            quiet = sync(binary, here)
            assert quiet.stdout.decode() == "B:LEADS: nothing to change, 43 cards on both sides\n", (
                round_number, quiet.stdout, quiet.stderr)
            shutil.rmtree(here)
        print("%d syncs killed at random points (%d among the writes) each ended, after one more sync, as the sync "
              "never cut short" % (ROUNDS, cut_between))


if __name__ == "__main__":
    main()
