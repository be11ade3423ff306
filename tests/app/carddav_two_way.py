#!/usr/bin/env python3
"""A card file and a phone edited on both sides end as one set, through the test's own
Radicale on 127.0.0.1 and Debian's vdirsyncer: `cardminder sync` between two `vdirsyncer
sync` calls, the phone's side written over HTTP as an iPhone and an Android phone write
vCards.

usage: carddav_two_way.py PATH-OF-CARDMINDER
Exit status 77 (a skip) only when radicale or vdirsyncer is not installed.
"""
import base64
import os
import sys

import vobject

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from carddav_sync import (TITLES, Server, card, card_file_bytes, cardminder, csv_rows, make_drives, padded,  # noqa: E402
                          run, run_check, sync, vdirsyncer_config)

CARDS = [
    card(Name="Mary Major", Address="12 Elm St", City="Salem", ZIP="01970", Home_phone="555-0101",
         Comments="Wants a garden"),
    card(Name="Bob Stone", City="Boston", Business_phone="555-0200"),
    card(Name="José Müller", City="Zürich", Bedrooms="4"),
]
NOTE = ("Saw the open house; wants a porch, a big kitchen and a yard for two dogs. " * 5)[:320]
ANDROID = ("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Google Inc//Google Contacts//EN\r\nUID:android-7f3a\r\n"
           "N:O’Brien;Siobhán;;;\r\nFN:Siobhán O’Brien\r\nTEL;TYPE=CELL:+353 555 0300\r\n"
           "EMAIL;TYPE=INTERNET:siobhan@example.com\r\nNOTE:" + NOTE.replace(",", "\\,").replace(";", "\\;") +
           "\r\nEND:VCARD\r\n")
PHOTO = "PHOTO;ENCODING=b;TYPE=JPEG:" + base64.b64encode(bytes(range(256)) * 2).decode()


def iphone_edit(text):
    """Mary's vCard as an iPhone saves it after adding an e-mail, a cell number and a photo."""
    lines = [line for line in text.replace("\r\n ", "").split("\r\n") if line]
    end = lines.index("END:VCARD")
    lines[end:end] = ["item1.EMAIL;type=INTERNET;type=pref:mary@example.com", "item1.X-ABLabel:_$!<Other>!$_",
                      "TEL;type=CELL;type=VOICE:+1 555 0199", PHOTO]
    return "\r\n".join(lines) + "\r\n"


def vdir_bytes(vdir):
    return {name: open(os.path.join(vdir, name), "rb").read() for name in os.listdir(vdir)}


def check(binary, top):
    data = os.path.join(top, "data")
    vdir = os.path.join(top, "vdir")
    make_drives(data)
    leads = os.path.join(data, "B", "LEADS.REC")
    with open(leads, "wb") as f:
        f.write(card_file_bytes(CARDS + [["ZZZ"] + [""] * 15]))
    with open(os.path.join(data, "B", "index.key"), "wb") as f:
        f.write(padded(b"LEADS\r\n"))

    server = Server(top)
    try:
        server.make_address_book()
        config = vdirsyncer_config(top, vdir, server)
        os.makedirs(vdir)
        discovered = run(["vdirsyncer", "--config", config, "discover"])
        assert discovered.returncode == 0, discovered.stderr.decode(errors="replace")

        def three_lines():
            sync(config)
            result = cardminder(binary, data, "sync", "B:LEADS", vdir)
            sync(config)
            return result

        # Up: the three cards reach the server.
        up = three_lines()
        assert up.stdout.decode() == "B:LEADS: 3 cards added on the phone side\n", up.stdout
        first = server.items()
        assert len(first) == 3, sorted(first)
        uid_of = {vobject.readOne(text).fn.value: name for name, (_, text) in first.items()}

        # The phone: Mary's card gains an e-mail, a cell number and a photo; a new contact.
        mary = uid_of["Mary Major"]
        etag, text = first[mary]
        status, _ = server.request("PUT", mary, iphone_edit(text).encode(),
                                   {"Content-Type": "text/vcard; charset=utf-8", "If-Match": etag})
        assert status in (201, 204), status
        status, _ = server.request("PUT", "android-7f3a.vcf", ANDROID.encode(),
                                   {"Content-Type": "text/vcard; charset=utf-8", "If-None-Match": "*"})
        assert status == 201, status
        down = three_lines()
        assert down.stdout.decode() == "B:LEADS: 1 card changed here, 1 added here\n", down.stdout
        assert "Siobhán O'Brien: Name, Comments folded" in down.stderr.decode(), down.stderr
        rows = csv_rows(binary, data, "B:LEADS")
        siobhan = card(Name="Siobhán O'Brien", Home_phone="+353 555 0300", Comments=NOTE[:255])
        # The cell number takes Mary's empty business phone; the e-mail and photo stay on the phone.
        mary_here = list(CARDS[0])
        mary_here[TITLES.index("Business phone")] = "+1 555 0199"
        assert rows == [mary_here] + CARDS[1:] + [siobhan], rows

        between = server.items()

        # The desk: the first card's city changes, another card is renamed.
        edited = [list(row) for row in rows]
        edited[0][TITLES.index("City")] = "Lynn"
        edited[1][TITLES.index("Name")] = "Robert Stone"
        with open(leads, "wb") as f:
            f.write(card_file_bytes(edited + [["ZZZ"] + [""] * 15]))
        out = three_lines()
        assert out.stdout.decode() == "B:LEADS: 2 cards changed on the phone side\n", out.stdout

        # Four contacts: Mary whole with the desk's city, the phone's contact once and as it
        # was put, Bob renamed under his old UID.
        final = server.items()
        assert sorted(final) == sorted(list(first) + ["android-7f3a.vcf"]), sorted(final)
        m = vobject.readOne(final[mary][1])
        assert m.email.value == "mary@example.com", final[mary][1]
        assert "+1 555 0199" in [t.value for t in m.contents["tel"]], final[mary][1]
        assert "photo" in m.contents, final[mary][1]
        assert m.adr.value.city == "Lynn" and m.adr.value.street == "12 Elm St", final[mary][1]
        # The server keeps a contact in its own order of lines: the same lines, none changed.
        put_lines = sorted(line for line in ANDROID.split("\r\n") if line)
        assert sorted(line for line in final["android-7f3a.vcf"][1].replace("\r\n ", "").split("\r\n")
                      if line) == put_lines, final["android-7f3a.vcf"][1]
        assert final["android-7f3a.vcf"][0] == between["android-7f3a.vcf"][0], "the phone's contact was rewritten"
        bob = vobject.readOne(final[uid_of["Bob Stone"]][1])
        assert bob.fn.value == "Robert Stone" and bob.n.value.family == "Stone", final[uid_of["Bob Stone"]][1]
        assert bob.uid.value + ".vcf" == uid_of["Bob Stone"]

        # Two more rounds with nothing new change no byte on either side.
        before = (server.items(), vdir_bytes(vdir), open(leads, "rb").read())
        for _ in range(2):
            quiet = three_lines()
            assert quiet.stdout.decode() == "B:LEADS: nothing to change, 4 cards on both sides\n", quiet.stdout
        after = (server.items(), vdir_bytes(vdir), open(leads, "rb").read())
        assert after == before
    finally:
        server.stop()


def main():
    run_check(check, "cardminder-two-way-",
              "a card file and a phone edited on both sides ended as one set through Radicale and vdirsyncer")


if __name__ == "__main__":
    main()
