#!/usr/bin/env python3
"""A card file to a CardDAV address book and back, through a real server and a real sync
tool: the test runs its own Radicale on 127.0.0.1 (a free port, a temporary storage folder,
an htpasswd user with a password made for this run) and Debian's vdirsyncer with a
configuration written here, and reads the server over HTTP as a phone would.

usage: carddav_sync.py PATH-OF-CARDMINDER
Exit status 77 (a skip) only when radicale or vdirsyncer is not installed.
"""
import base64
import csv
import io
import os
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

import vobject

SKIP = 77
START_LIMIT = 30  # seconds for the server to answer
RUN_LIMIT = 120   # seconds for any one command

TITLES = ["Name", "Address", "City", "State", "ZIP", "Business phone", "Home phone", "Price range",
          "Income", "Cash down", "Bedrooms", "Style", "Garage", "Land", "Area desired", "Comments"]


def card(**fields):
    texts = [""] * 16
    for key, value in fields.items():
        texts[TITLES.index(key.replace("_", " "))] = value
    return texts


LONG = ("Près de l'école, ½ acre, ╔═╗ garden; " * 10)[:255]
CARDS = [
    card(Name="José Müller", Address="12 Rue de l'Église", City="Zürich", ZIP="8001",
         Business_phone="555-0101", Home_phone="555-0102", Price_range="$300,000", Bedrooms="4",
         Comments="Wants a garden; ñ, ü, é"),
    card(Name="Ann O'Neil", City="Boston", Home_phone="555-0200", Area_desired=LONG, Comments=LONG[::-1]),
    card(Name="Bo Chen", Income="90k"),
]
EMPTY_NAME_SLOT = card(Address="a slot a delete emptied", City="Nowhere")
PHONE_VCARD = ("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//a phone//EN\r\nUID:phone-0c1d2e\r\n"
               "N:Phone;Zoë;;;\r\nFN:Zoë Phone\r\nTEL;TYPE=CELL:+1 555 0300\r\n"
               "EMAIL;TYPE=INTERNET:zoe@example.com\r\nNOTE:met at the open house\r\nEND:VCARD\r\n")


def padded(data):
    data += b"\x1a"
    return data + b"\x1a" * (-len(data) % 128)


def card_file_bytes(records):
    return padded(b"".join(text.encode("cp437") + b"\r\n" for record in records for text in record))


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, stdin=subprocess.DEVNULL, timeout=RUN_LIMIT, **kwargs)
    return result


def cardminder(binary, data, *args):
    result = run([binary, "--data", data, *args])
    assert result.returncode == 0, (args, result.returncode, result.stderr.decode(errors="replace"))
    return result


def csv_rows(binary, data, card_file):
    text = cardminder(binary, data, "export", card_file).stdout.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    assert rows[0] == TITLES, rows[0]
    return rows[1:]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The test's own Radicale: its storage, its users and its log all in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.password = secrets.token_urlsafe(18)
        users = os.path.join(folder, "users")
        with open(os.open(users, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
            f.write("agent:%s\n" % self.password)
        self.process = None
        for _ in range(3):  # a port taken between the probe and the start gets another try
            self.port = free_port()
            config = os.path.join(folder, "radicale.conf")
            with open(config, "w") as f:
                f.write("[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = htpasswd\nhtpasswd_filename = %s\n"
                        "htpasswd_encryption = plain\n[rights]\ntype = owner_only\n[storage]\n"
                        "filesystem_folder = %s\n[web]\ntype = none\n[logging]\nlevel = warning\n"
                        % (self.port, users, os.path.join(folder, "collections")))
            self.log = open(os.path.join(folder, "radicale.log"), "wb")
            self.process = subprocess.Popen(["radicale", "--config", config], stdout=self.log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            if self.wait_until_it_answers():
                return
            self.stop()
        raise AssertionError("radicale did not start: " + self.log_text())

    def wait_until_it_answers(self):
        deadline = time.monotonic() + START_LIMIT
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.1)
        return False

    def log_text(self):
        with open(os.path.join(self.folder, "radicale.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def url(self, path=""):
        return "http://127.0.0.1:%d/agent/leads/%s" % (self.port, path)

    def request(self, method, path="", body=None, headers=None):
        token = base64.b64encode(("agent:" + self.password).encode()).decode()
        request = urllib.request.Request(self.url(path), data=body, method=method,
                                         headers={"Authorization": "Basic " + token, **(headers or {})})
        with urllib.request.urlopen(request, timeout=RUN_LIMIT) as response:
            return response.status, response.read()

    def make_address_book(self):
        body = (b'<?xml version="1.0" encoding="utf-8"?><mkcol xmlns="DAV:" '
                b'xmlns:CR="urn:ietf:params:xml:ns:carddav"><set><prop><resourcetype><collection/>'
                b'<CR:addressbook/></resourcetype></prop></set></mkcol>')
        status, _ = self.request("MKCOL", body=body, headers={"Content-Type": "application/xml"})
        assert status == 201, status

    def items(self):
        """Every vCard of the address book: file name -> (etag, text)."""
        body = b'<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>'
        status, answer = self.request("PROPFIND", body=body,
                                      headers={"Depth": "1", "Content-Type": "application/xml"})
        assert status == 207, status
        found = {}
        for response in ET.fromstring(answer).iter("{DAV:}response"):
            href = response.find("{DAV:}href").text
            etag = response.find(".//{DAV:}getetag")
            if not href.endswith(".vcf") or etag is None:
                continue
            name = href.rsplit("/", 1)[1]
            status, text = self.request("GET", name)
            assert status == 200, (name, status)
            found[name] = (etag.text, text.decode("utf-8"))
        return found


def sync(config):
    result = run(["vdirsyncer", "--config", config, "sync"])
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    return result.stderr.decode(errors="replace") + result.stdout.decode(errors="replace")


def make_drives(data):
    """Drives A to D in the data folder, each with an empty catalog."""
    for drive in "ABCD":
        os.makedirs(os.path.join(data, drive))
        open(os.path.join(data, drive, "index.key"), "wb").close()


def vdirsyncer_config(top, vdir, server):
    """A vdirsyncer configuration pairing the folder vdir with the server's address book."""
    config = os.path.join(top, "vdirsyncer.conf")
    with open(config, "w") as f:
        f.write('[general]\nstatus_path = "%s/"\n\n[pair leads]\na = "leads_local"\nb = "leads_server"\n'
                'collections = null\nconflict_resolution = "a wins"\n\n[storage leads_local]\n'
                'type = "filesystem"\npath = "%s/"\nfileext = ".vcf"\n\n[storage leads_server]\n'
                'type = "carddav"\nurl = "%s"\nusername = "agent"\npassword = "%s"\n'
                % (os.path.join(top, "status"), vdir, server.url(), server.password))
    return config


def check(binary, top):
    data = os.path.join(top, "data")
    vdir = os.path.join(top, "vdir")
    make_drives(data)
    with open(os.path.join(data, "B", "LEADS.REC"), "wb") as f:
        f.write(card_file_bytes([CARDS[0], EMPTY_NAME_SLOT, CARDS[1], CARDS[2], ["ZZZ"] + [""] * 15]))
    with open(os.path.join(data, "B", "index.key"), "wb") as f:
        f.write(padded(b"LEADS\r\n"))

    server = Server(top)
    try:
        server.make_address_book()
        config = vdirsyncer_config(top, vdir, server)

        # The card file to the server: every card, and the empty slot left out.
        out = cardminder(binary, data, "export", "--format", "vdir", "B:LEADS", vdir).stdout.decode()
        assert out == "cardminder: 3 cards in %s: 3 written, 0 unchanged, 0 removed\n" % vdir, out
        discovered = run(["vdirsyncer", "--config", config, "discover"])
        assert discovered.returncode == 0, discovered.stderr.decode(errors="replace")
        sync(config)
        first = server.items()
        assert sorted(first) == sorted(os.listdir(vdir)), (sorted(first), os.listdir(vdir))
        names = set()
        for name, (_, text) in first.items():
            parsed = vobject.readOne(text)  # a reader nobody here wrote
            names.add(parsed.fn.value)
            assert parsed.uid.value + ".vcf" == name, (parsed.uid.value, name)
            assert parsed.contents["x-cardminder-cardfile"][0].value == "B:LEADS"
        assert names == {"José Müller", "Ann O'Neil", "Bo Chen"}, names
        # What the server gives back, as it stores it, makes the same cards again.
        with open(os.path.join(top, "server.vcf"), "w", encoding="utf-8", newline="") as f:
            f.write("".join(text for _, text in first.values()))
        cardminder(binary, data, "import", os.path.join(top, "server.vcf"), "C:SERVER")
        assert sorted(csv_rows(binary, data, "C:SERVER")) == sorted(CARDS), csv_rows(binary, data, "C:SERVER")

        # One card edited in the program and saved: only its vCard changes on the server.
        keys = os.path.join(top, "edit.keys")
        with open(keys, "w") as f:
            f.write("{Enter}n{F6}B{Enter}LEADS{Enter}{F2}1{Enter}Ann{Enter}{F3}7{Enter}555-7777{Enter}{F5}"
                    "{F7}B{Enter}LEADS{Enter}y{Enter}{F5}y{Enter}QUIT{Enter}{Enter}")
        edit = run([binary, "--data", data, "--keys", keys])
        assert edit.returncode == 0, (edit.returncode, edit.stderr)
        assert os.path.exists(os.path.join(data, "B", "LEADS.BAK"))
        out = cardminder(binary, data, "export", "--format", "vdir", "B:LEADS", vdir).stdout.decode()
        assert out == "cardminder: 3 cards in %s: 1 written, 2 unchanged, 0 removed\n" % vdir, out
        sync(config)
        second = server.items()
        assert sorted(second) == sorted(first)
        changed = [name for name in first if first[name][0] != second[name][0]]
        assert len(changed) == 1, changed
        ann = vobject.readOne(second[changed[0]][1])
        assert ann.fn.value == "Ann O'Neil", ann.fn.value
        assert [tel.value for tel in ann.contents["tel"]] == ["555-7777"], ann.contents["tel"]
        for name in first:
            if name not in changed:
                assert second[name][1] == first[name][1], name

        # A card added on a phone comes back into the card file.
        status, _ = server.request("PUT", "phone-0c1d2e.vcf", PHONE_VCARD.encode("utf-8"),
                                   {"Content-Type": "text/vcard; charset=utf-8", "If-None-Match": "*"})
        assert status == 201, status
        sync(config)
        assert os.path.exists(os.path.join(vdir, "phone-0c1d2e.vcf")), os.listdir(vdir)
        imported = cardminder(binary, data, "import", "--replace", vdir, "B:LEADS")
        assert imported.stdout.decode() == ("cardminder: 4 cards written to B:LEADS.REC, replacing its 3 cards "
                                            "(kept as B:LEADS.BAK)\n"), imported.stdout
        assert b"EMAIL" in imported.stderr, imported.stderr
        rows = csv_rows(binary, data, "B:LEADS")
        edited = [list(row) for row in CARDS]
        edited[1][TITLES.index("Home phone")] = "555-7777"
        zoe = card(Name="Zoë Phone", Home_phone="+1 555 0300", Comments="met at the open house")
        assert sorted(rows) == sorted(edited + [zoe]), rows
    finally:
        server.stop()


def run_check(body, prefix, said):
    """Runs `body(binary, top)` in a fresh folder, with the program named on the command line,
    and says `said` when it passed; skips the test where radicale or vdirsyncer is missing."""
    binary = os.path.abspath(sys.argv[1])
    missing = [program for program in ("radicale", "vdirsyncer") if shutil.which(program) is None]
    if missing:
        print("SKIP: %s not installed (the Debian packages radicale and vdirsyncer; "
              "scripts/cardminder.sh test installs them)" % " and ".join(missing))
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory(prefix=prefix) as top:
        body(binary, top)
    print(said)


def main():
    run_check(check, "cardminder-carddav-",
              "a card file reached the CardDAV server through vdirsyncer, one edit changed one card there, "
              "and a card put there came back into the card file")


if __name__ == "__main__":
    main()
