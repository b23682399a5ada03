#!/usr/bin/env python3
"""Independent judges of the PO and CSV files tbx writes, on the Linux side.

GNU gettext's msgfmt --check and msgcat must take each PO without a word; a
PO that msgcat rewraps must read back to the same dump; the catalogue msgfmt
compiles must hold each translation under its msgctxt and msgid; Python's csv
module must read the CSV to the intended fields, and a CSV that it writes must
read back to the same dump.

    TranslationJudges.py WINE_RUN SAMPLES_EXE
"""
import csv
import gettext
import json
import os
import subprocess
import sys
import tempfile

wine_run, samples = (os.path.abspath(path) for path in sys.argv[1:3])
failures = []


def fail(what):
    failures.append(what)
    print("FAIL " + what)


def run(arguments, folder):
    return subprocess.run(arguments, cwd=folder, capture_output=True, text=True, errors="replace")


def samples_say(folder, *arguments):
    """Runs the sample program in Wine; its verdict, or a failure."""
    done = run([wine_run, samples, *arguments], folder)
    if done.returncode != 0:
        fail(" ".join(arguments) + ": " + (done.stdout + done.stderr).strip())
    return done.returncode == 0


def judge_po(folder, name, which):
    for tool in (["msgfmt", "--check", "-o", os.devnull], ["msgcat", "-o", os.devnull]):
        done = run(tool + [name], folder)
        if done.returncode != 0 or done.stderr:
            fail(f"{' '.join(tool[:2])} {name}: exit {done.returncode}: {done.stderr.strip()}")
    # Rewrapped as msgcat does by default, narrow, and not at all.
    for style, wrapping in (("wrapped", []), ("narrow", ["--width=12"]), ("unwrapped", ["--no-wrap"])):
        rewritten = f"msgcat-{style}-{name}"
        done = run(["msgcat", *wrapping, "-o", rewritten, name], folder)
        if done.returncode != 0:
            fail(f"msgcat {' '.join(wrapping)} {name}: {done.stderr.strip()}")
            continue
        samples_say(folder, "read-po", rewritten, which)


def judge_catalogue(folder, expected):
    done = run(["msgfmt", "--use-fuzzy", "-o", "translated.mo", "translated.po"], folder)
    if done.returncode != 0:
        fail("msgfmt translated.po: " + done.stderr.strip())
        return
    with open(os.path.join(folder, "translated.mo"), "rb") as catalogue:
        translations = gettext.GNUTranslations(catalogue)
    for message in expected["messages"]:
        found = translations.pgettext(message["context"], message["id"])
        want = message["str"] or message["id"]  # gettext gives the msgid back when there is no translation
        if found != want:
            fail(f"catalogue at {message['context']}: {found!r}, not {want!r}")


def judge_csv(folder, expected):
    path = os.path.join(folder, "translated.csv")
    with open(path, "rb") as raw:
        data = raw.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        fail("the CSV has no byte order mark")
    if not data.endswith(b"\r\n"):
        fail("the CSV's records do not end in CRLF")
    with open(path, encoding="utf-8-sig", newline="") as text:
        try:
            rows = list(csv.reader(text, strict=True))
        except csv.Error as error:
            fail(f"Python's csv module does not read the CSV: {error}")
            return
    if rows != expected["rows"]:
        for number, (got, want) in enumerate(zip(rows, expected["rows"]), 1):
            if got != want:
                fail(f"CSV row {number}: {got!r}, not {want!r}")
        if len(rows) != len(expected["rows"]):
            fail(f"the CSV has {len(rows)} rows, not {len(expected['rows'])}")
    # Written by Python: every field quoted, LF line ends, no byte order mark.
    with open(os.path.join(folder, "python.csv"), "w", encoding="utf-8", newline="") as text:
        csv.writer(text, quoting=csv.QUOTE_ALL, lineterminator="\n").writerows(expected["rows"])
    samples_say(folder, "read-csv", "python.csv")


with tempfile.TemporaryDirectory(prefix="translation-judges-") as folder:
    if samples_say(folder, "write"):
        with open(os.path.join(folder, "expected.json"), encoding="utf-8") as file:
            expected = json.load(file)
        judge_po(folder, "dump.po", "dump")
        judge_po(folder, "translated.po", "translated")
        judge_catalogue(folder, expected)
        judge_csv(folder, expected)

print(f"{len(failures)} failures" if failures else "every judge takes the files")
sys.exit(1 if failures else 0)
