#!/usr/bin/env python3
"""Export and import of a full card file (60 cards, every field 255 characters, accented and
box-drawing letters, commas and quotes among them) timed as whole processes, start to exit;
and the peak memory of an import of the largest file it takes (16 MB of empty lines, and of
empty vCards), against the 4 bytes a byte of input it may take.

usage: export_import_bench.py PATH-OF-CARDMINDER [RUNS]
"""
import csv
import os
import subprocess
import sys
import tempfile
import time


def measure(label, command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    times.sort()
    print("%-18s median %6.2f ms   slowest %6.2f ms   (%d runs)" % (label, times[len(times) // 2], times[-1], runs))


LARGEST = 16 << 20  # the largest import file, ImportByteLimit


def peak_memory(label, command, input_bytes):
    """The peak resident memory of one run of the command, as the kernel counts it."""
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    kilobytes = usage.ru_maxrss
    print("%-18s peak %7d kB   %.2f bytes a byte of its %d MB" %
          (label, kilobytes, kilobytes * 1024.0 / input_bytes, input_bytes >> 20))


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        full = os.path.join(work, "full.csv")
        text = ('é╔═╗ñ, "quoted"; ' * 20)[:255]
        with open(full, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(["Name", "Address", "City", "State", "ZIP", "Business phone", "Home phone", "Price range",
                             "Income", "Cash down", "Bedrooms", "Style", "Garage", "Land", "Area desired", "Comments"])
            for card in range(60):
                writer.writerow([(str(card) + text)[:255]] + [text] * 15)
        subprocess.run([program, "--data", data, "import", full, "A:FULL"], stdout=subprocess.DEVNULL, check=True)
        print("card file: 60 cards, %d bytes; CSV %d bytes" %
              (os.path.getsize(os.path.join(data, "A", "FULL.REC")), os.path.getsize(full)))
        measure("export csv", [program, "--data", data, "export", "A:FULL"], runs)
        measure("export vcard", [program, "--data", data, "export", "--format", "vcard", "A:FULL"], runs)
        measure("import --replace", [program, "--data", data, "import", "--replace", full, "A:FULL"], runs)
        measure("--version", [program, "--version"], runs)
        for label, name, head, unit in (("import lines", "lines.csv", b"Name\r\n", b"\n"),
                                        ("import vCards", "empty.vcf", b"", b"BEGIN:VCARD\r\nEND:VCARD\r\n")):
            path = os.path.join(work, name)
            # Written a piece at a time: the child's peak counts the memory this process held.
            with open(path, "wb") as f:
                f.write(head)
                count = (LARGEST - len(head)) // len(unit)
                piece = unit * 4096
                for _ in range(count // 4096):
                    f.write(piece)
                f.write(unit * (count % 4096))
            peak_memory(label, [program, "--data", data, "import", "--replace", path, "A:BIG"], os.path.getsize(path))


if __name__ == "__main__":
    main()
