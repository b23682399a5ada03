#!/usr/bin/env python3
"""Independent judges of the PO and CSV files tbx writes, on the Linux side.

GNU gettext's msgfmt --check and msgcat must take each PO without a word; a
PO that msgcat rewraps must read back to the same dump; the catalogue msgfmt
compiles must hold each translation under its msgctxt and msgid; Python's csv
module must read the CSV to the intended fields, and a CSV that it writes must
read back to the same dump. translate-toolkit's pocount and polib must count
every string, and msgmerge of the translated PO into a dump of a newer version
must give no string the header's text. On a game-like file of each plug-in, msgfmt --check
must take what tbx dump writes, and a translated PO that msgcat rewrites must
insert to the very bytes, and the exit code, that it inserts to as written;
so must the dump translated in the XLIFF of translate-toolkit's po2xliff and
brought back by xliff2po, which drops msgctxt, and with --force where the
XLIFF's header was not kept. A dump that carries an older PO's translations
must pass msgfmt --check, and gettext must read its #| lines as previous
msgids and its #~ entry as obsolete.

    TranslationJudges.py WINE_RUN SAMPLES_EXE TBX_EXE PLUGIN_FOLDER
"""
import csv
import gettext
import json
import os
import polib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

wine_run, samples, tbx, plugins = (os.path.abspath(path) for path in sys.argv[1:5])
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


def judge_counts(folder, name, count):
    """pocount and polib each count `count` strings in the PO, none the header."""
    done = run(["pocount", "--csv", name], folder)
    rows = list(csv.reader(done.stdout.splitlines()))
    try:
        total = int(rows[1][rows[0].index(" Total Message")])
    except (IndexError, ValueError):
        total = None
    if done.returncode != 0 or total != count:
        fail(f"pocount {name}: {total} strings, not {count}: {done.stderr.strip()}")
    entries = [entry for entry in polib.pofile(os.path.join(folder, name)) if not entry.obsolete]
    if len(entries) != count:
        fail(f"polib {name}: {len(entries)} entries, not {count}")
    for entry in entries:
        if entry.msgid == "":
            fail(f"polib {name}: the entry at {entry.msgctxt} has an empty msgid, which gettext takes for the header")


def judge_merge(folder):
    """msgmerge of the translated sample into a newer version of the dump."""
    done = run(["msgmerge", "--quiet", "-o", "merged.po", "translated.po", "newer.po"], folder)
    if done.returncode != 0:
        fail("msgmerge translated.po newer.po: " + done.stderr.strip())
        return
    merged = polib.pofile(os.path.join(folder, "merged.po"))
    for entry in merged:
        if "Project-Id-Version" in entry.msgstr or "X-Tbx-" in entry.msgstr:
            fail(f"msgmerge gave the entry at {entry.msgctxt} the header's text as its translation")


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


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def tbx_run(folder, *arguments):
    """tbx in Wine: its exit code, and stderr for messages."""
    done = run([wine_run, tbx, *arguments], folder)
    return done.returncode, done.stderr.strip()


def read_bytes(folder, name):
    with open(os.path.join(folder, name), "rb") as file:
        return file.read()


XLIFF = "urn:oasis:names:tc:xliff:document:1.1"


def translate_xliff(folder, keep_header):
    """The dump's XLIFF translated as a CAT tool does it: each target the source
    made longer, as the sed of judge_game does, and approved. Without
    keep_header the header's target is left empty, so xliff2po writes a
    header of its own."""
    ElementTree.register_namespace("", XLIFF)
    tree = ElementTree.parse(os.path.join(folder, "dump.xlf"))
    for unit in tree.getroot().iter(f"{{{XLIFF}}}trans-unit"):
        target = unit.find(f"{{{XLIFF}}}target")
        if target is None:
            target = ElementTree.SubElement(unit, f"{{{XLIFF}}}target")
        if unit.get("restype") == "x-gettext-domain-header":
            if not keep_header:
                target.text = ""
            continue
        target.text = (unit.find(f"{{{XLIFF}}}source").text or "").replace("e", "ee")
        unit.set("approved", "yes")
    tree.write(os.path.join(folder, "translated.xlf"), encoding="UTF-8", xml_declaration=True)


def judge_xliff(folder, plugin, job, expected):
    """po2xliff, a translation in the XLIFF, xliff2po: the same bytes as the PO translated by gettext."""
    done = run(["po2xliff", "--progress=none", "dump.po", "dump.xlf"], folder)
    if done.returncode != 0:
        fail(f"{plugin}: po2xliff: {done.stderr.strip()}")
        return
    for keep_header, force in ((True, []), (False, ["--force"])):
        translate_xliff(folder, keep_header)
        done = run(["xliff2po", "--progress=none", "translated.xlf", "back.po"], folder)
        if done.returncode != 0:
            fail(f"{plugin}: xliff2po: {done.stderr.strip()}")
            continue
        with open(os.path.join(folder, "back.po"), encoding="utf-8") as back:
            text = back.read()
        if "\nmsgctxt \"0x" in text or ("X-Tbx-" in text) != keep_header:
            fail(f"{plugin}: xliff2po kept msgctxt or the header, which this judge expects it to drop")
        arguments = ["insert", *job, "back.po", "-o", "out.bin", "--space", "end", "--fill", "00"]
        if force:
            code, err = tbx_run(folder, *arguments)
            if code != 2 or "--force" not in err:
                fail(f"{plugin}: a PO with xliff2po's own header inserted without --force: exit {code}: {err}")
        done = run([wine_run, tbx, *arguments, *force], folder)
        result = (done.returncode, read_bytes(folder, "out.bin") if done.returncode in (0, 1) else done.stderr)
        if result != expected:
            fail(f"{plugin}: the XLIFF translation, header {'kept' if keep_header else 'lost'}, inserts otherwise "
                 f"than translated.po: exit {result[0]}: {done.stderr.strip()}")
        if force and "source file" not in done.stdout:
            fail(f"{plugin}: insert --force does not say the source file was not checked: {done.stdout}")


def judge_game(folder, plugin):
    if not samples_say(folder, "game", plugin):
        return
    job = [windows_path(os.path.join(plugins, plugin + ".tbx")), "game.bin", "--job", "game.json"]
    code, err = tbx_run(folder, "dump", *job, "-o", "dump.po")
    if code != 0:
        fail(f"{plugin}: tbx dump: exit {code}: {err}")
        return
    for tool in (["msgfmt", "--check", "-o", os.devnull], ["msgcat", "-o", os.devnull]):
        done = run(tool + ["dump.po"], folder)
        if done.returncode != 0 or done.stderr:
            fail(f"{plugin}: {' '.join(tool[:2])} on the dump: exit {done.returncode}: {done.stderr.strip()}")
    entries = run(["msgcat", "--no-wrap", "-o", "-", "dump.po"], folder).stdout.count("\nmsgctxt ")
    judge_counts(folder, "dump.po", entries)
    # The same strings as CSV, as Python's csv module reads it: the columns, the file row, a row a string.
    code, err = tbx_run(folder, "dump", *job, "-o", "dump.csv")
    try:
        with open(os.path.join(folder, "dump.csv"), encoding="utf-8-sig", newline="") as text:
            rows = list(csv.reader(text, strict=True))
        if code != 0 or rows[0] != ["position", "original", "translation", "extent", "notes"] or \
                rows[1][0] != "file" or len(rows) != entries + 2 or entries == 0:
            fail(f"{plugin}: the CSV dump: exit {code} {err}, {len(rows)} rows for {entries} strings")
    except (OSError, csv.Error) as error:
        fail(f"{plugin}: Python's csv module does not read the CSV dump: {error}")
    # Translated by gettext's own tools: each msgid copied, then made longer.
    for step in (["msgen", "-o", "english.po", "dump.po"],
                 ["msgfilter", "--keep-header", "-i", "english.po", "-o", "translated.po", "sed", "-e", "s/e/ee/g"]):
        done = run(step, folder)
        if done.returncode != 0:
            fail(f"{plugin}: {step[0]}: {done.stderr.strip()}")
            return
    inserted = {}
    for name, wrapping in (("translated.po", None), ("wrapped.po", []), ("narrow.po", ["--width=12"]),
                           ("unwrapped.po", ["--no-wrap"])):
        if wrapping is not None:
            done = run(["msgcat", *wrapping, "-o", name, "translated.po"], folder)
            if done.returncode != 0:
                fail(f"{plugin}: msgcat {' '.join(wrapping)}: {done.stderr.strip()}")
                continue
        code, err = tbx_run(folder, "insert", *job, name, "-o", "out.bin", "--space", "end", "--fill", "00")
        inserted[name] = (code, read_bytes(folder, "out.bin") if code in (0, 1) else err)
    first = inserted.get("translated.po")
    if first is None or first[0] not in (0, 1) or first[1] == read_bytes(folder, "game.bin"):
        fail(f"{plugin}: tbx insert of the translated PO: {first}")
    for name, result in inserted.items():
        if result != first:
            fail(f"{plugin}: {name}, as msgcat rewrote it, inserts otherwise than translated.po: exit {result[0]}")
    judge_xliff(folder, plugin, job, first)
    judge_previous(folder, plugin, job)
    # Untranslated, through msgcat, the file comes back as it was.
    run(["msgcat", "--no-wrap", "-o", "same.po", "dump.po"], folder)
    code, err = tbx_run(folder, "insert", *job, "same.po", "-o", "same.bin")
    if code != 0 or read_bytes(folder, "same.bin") != read_bytes(folder, "game.bin"):
        fail(f"{plugin}: the dump as msgcat rewrote it does not insert to the same file: exit {code}: {err}")


def judge_previous(folder, plugin, job):
    """A dump that carries an earlier version's translations, with its #| and #~ entries, as gettext reads it."""
    with open(os.path.join(folder, "translated.po"), encoding="utf-8") as file:
        blocks = file.read().split("\n\n")
    # An older text of a string behind a pointer, and an entry whose text is gone.
    pointed = next((i for i, block in enumerate(blocks) if "#. pointer: " in block and "\nmsgstr" in block), None)
    if pointed is None:
        fail(f"{plugin}: no entry behind a pointer in translated.po")
        return
    lines, kept, skipping = blocks[pointed].split("\n"), [], False
    for line in lines:
        if line.startswith("msgid "):
            kept.append('msgid "tbx judge: an older text"')
            skipping = True
        elif skipping and line.startswith('"'):
            continue
        else:
            skipping = False
            kept.append(line)
    blocks[pointed] = "\n".join(kept)
    blocks.insert(1, 'msgctxt "0x7fff0000"\nmsgid "tbx judge: a string that is gone"\nmsgstr "weg"')
    with open(os.path.join(folder, "older.po"), "w", encoding="utf-8") as file:
        file.write("\n\n".join(blocks))
    code, err = tbx_run(folder, "dump", *job, "--previous", "older.po", "-o", "next.po")
    if code != 0:
        fail(f"{plugin}: tbx dump --previous: exit {code}: {err}")
        return
    for tool in (["msgfmt", "--check", "-o", os.devnull], ["msgcat", "-o", os.devnull]):
        done = run(tool + ["next.po"], folder)
        if done.returncode != 0 or done.stderr:
            fail(f"{plugin}: {' '.join(tool[:2])} on the dump of the next version: exit {done.returncode}: "
                 f"{done.stderr.strip()}")
    # gettext takes the #| lines as the previous msgid, and the #~ entry as obsolete.
    previous = run(["msgattrib", "--only-fuzzy", "--no-wrap", "-o", "-", "next.po"], folder).stdout
    if '#| msgid "tbx judge: an older text"' not in previous:
        fail(f"{plugin}: msgattrib --only-fuzzy shows no previous msgid in the dump of the next version")
    cleared = run(["msgattrib", "--clear-previous", "-o", "-", "next.po"], folder).stdout
    if "#|" in cleared or not cleared:
        fail(f"{plugin}: msgattrib --clear-previous leaves #| lines: gettext did not take them as previous msgids")
    obsolete = run(["msgattrib", "--only-obsolete", "--no-wrap", "-o", "-", "next.po"], folder).stdout
    if '#~ msgid "tbx judge: a string that is gone"' not in obsolete or '#~ msgstr "weg"' not in obsolete:
        fail(f"{plugin}: msgattrib --only-obsolete does not show the entry whose text is gone")
    kept = run(["msgattrib", "--no-obsolete", "-o", "-", "next.po"], folder).stdout
    if "tbx judge: a string that is gone" in kept:
        fail(f"{plugin}: msgattrib --no-obsolete keeps the entry whose text is gone")


with tempfile.TemporaryDirectory(prefix="translation-judges-") as folder:
    if samples_say(folder, "write"):
        with open(os.path.join(folder, "expected.json"), encoding="utf-8") as file:
            expected = json.load(file)
        judge_po(folder, "dump.po", "dump")
        judge_po(folder, "translated.po", "translated")
        judge_counts(folder, "dump.po", len(expected["messages"]))
        judge_merge(folder)
        judge_catalogue(folder, expected)
        judge_csv(folder, expected)
    for plugin in ("CountedWide", "CountedWideMsb", "MessageScan", "FfTerminated"):
        with tempfile.TemporaryDirectory(prefix=f"translation-judges-{plugin}-") as game_folder:
            judge_game(game_folder, plugin)

print(f"{len(failures)} failures" if failures else "every judge takes the files")
sys.exit(1 if failures else 0)
