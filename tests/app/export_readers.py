#!/usr/bin/env python3
"""Reads what `cardminder export` writes with readers nobody here wrote: Python's csv module
and python3-vobject. The card file is built here byte for byte with Python's own cp437
codec, so the program's code page table is checked against an independent one.

usage: export_readers.py PATH-OF-CARDMINDER
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

import vobject

TITLES = ["Name", "Address", "City", "State", "ZIP", "Business phone", "Home phone", "Price range",
          "Income", "Cash down", "Bedrooms", "Style", "Garage", "Land", "Area desired", "Comments"]
PROSPECT = TITLES[7:]  # the fields that go into NOTE and the X- properties


def card(**fields):
    texts = [""] * 16
    for key, value in fields.items():
        texts[TITLES.index(key.replace("_", " "))] = value
    return texts


def long_text(seed):
    # 255 characters mixing one-byte and multi-byte UTF-8 forms, so folding meets both.
    pattern = seed + " é╔═╗ñ,;\"\\"
    return (pattern * 255)[:255]


CARDS = [
    card(Name="Smith, John", Address='12 "Old" Mill Rd; Apt 4', City="  Zürich  ", State="ñ; é",
         ZIP="02134", Business_phone="(555) 123-4567, ext. 2", Home_phone="555;0000",
         Price_range="$100,000 - $150,000", Income=' "about" 60k ', Cash_down="10%",
         Bedrooms="3", Style="Cape Cod ╔═╗║╚╝", Garage="2-car; attached", Land="½ acre",
         Area_desired="North side, near schools", Comments="back\\slash, comma; semicolon \"quote\""),
    [long_text(str(i % 10)) for i in range(16)],
    card(Name="Only A Name"),
    card(Name=" lead blank", City="Boston", Business_phone="555-9999", Comments="call after 5"),
]
EMPTY_NAME_SLOT = card(Address="a slot whose NAME is empty holds no card", City="Nowhere")
END_MARKER = ["ZZZ"] + ["left over"] * 15


def card_file_bytes(records):
    data = b"".join(text.encode("cp437") + b"\r\n" for record in records for text in record) + b"\x1a"
    return data + b"\x1a" * (-len(data) % 128)


def snapshot(folder):
    state = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                state[path] = (f.read(), os.stat(path).st_mtime_ns)
    return state


def export(binary, data, *args):
    run = subprocess.run([binary, "--data", data, "export", *args], capture_output=True)
    assert run.returncode == 0, (args, run.returncode, run.stderr)
    assert run.stderr == b"", run.stderr
    return run.stdout


def check_csv(raw):
    text = raw.decode("utf-8")  # strict: every byte must be UTF-8
    assert text.endswith("\r\n") and text.count("\n") == text.count("\r\n"), "every line ends in CR LF"
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    assert rows[0] == TITLES, rows[0]
    assert rows[1:] == CARDS, "csv rows differ:\n%r\n%r" % (rows[1:], CARDS)


def check_vcards(raw):
    text = raw.decode("utf-8")
    for line in raw.split(b"\r\n"):
        assert len(line) <= 75, "line longer than 75 bytes: %r" % line
        assert b"\n" not in line and b"\r" not in line, "bare line break: %r" % line
    vcards = list(vobject.readComponents(text))
    assert len(vcards) == len(CARDS), len(vcards)
    for vcard, texts in zip(vcards, CARDS):
        field = dict(zip(TITLES, texts))
        assert vcard.version.value == "4.0"
        assert vcard.fn.value == field["Name"], (vcard.fn.value, field["Name"])
        address = [field["Address"], field["City"], field["State"], field["ZIP"]]
        if any(address):
            adr = vcard.adr.value
            assert [adr.street, adr.city, adr.region, adr.code] == address, (adr, address)
        else:
            assert "adr" not in vcard.contents
        phones = {}
        for tel in vcard.contents.get("tel", []):
            phones[tuple(tel.params["TYPE"])] = tel.value
        expected = {}
        if field["Business phone"]:
            expected[("work",)] = field["Business phone"]
        if field["Home phone"]:
            expected[("home",)] = field["Home phone"]
        assert phones == expected, (phones, expected)
        for title in PROSPECT:
            name = "x-" + title.lower().replace(" ", "-")
            if field[title]:
                assert vcard.contents[name][0].value == field[title], (name, vcard.contents[name][0].value)
            else:
                assert name not in vcard.contents, name
        labelled = ["%s: %s" % (title, field[title]) for title in PROSPECT if field[title]]
        if labelled:
            assert vcard.note.value == "\n".join(labelled), (vcard.note.value, labelled)
        else:
            assert "note" not in vcard.contents
        for line in vcard.lines():
            assert line.value != "", "empty property %s" % line.name


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as top:
        data = os.path.join(top, "data")
        drive = os.path.join(data, "A")
        os.makedirs(drive)
        with open(os.path.join(drive, "index.key"), "wb") as f:
            f.write(card_file_bytes([["Other", "Fixture"]]))
        records = [CARDS[0], EMPTY_NAME_SLOT] + CARDS[1:] + [END_MARKER]
        card_file = os.path.join(drive, "Fixture.REC")
        with open(card_file, "wb") as f:
            f.write(card_file_bytes(records))
        before = snapshot(data)

        by_name = export(binary, data, "a:FIXTURE")
        check_csv(by_name)
        assert export(binary, data, "--format", "csv", card_file) == by_name, "by path and by name alike"
        check_vcards(export(binary, data, "--format", "vcard", "A:Fixture"))
        assert snapshot(data) == before, "export wrote to the drives"
    print("csv and vCard readers read every card")


if __name__ == "__main__":
    main()
