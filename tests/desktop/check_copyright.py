"""Checks the copyright file the package ships in /usr/share/doc/marovane.

It must be in Debian's machine-readable format, put the game's own files under the MIT
licence (which the format calls Expat) and name the licence of the font built into the
game; every licence it names must be given in full, word for word the licence files at
the top of the source tree.

    python3 check_copyright.py <copyright file> <source tree>
"""

import re
import sys
from pathlib import Path

from debian import copyright as dep5


def words(text):
    return text.split()


def main(copyright_file, source_tree):
    source_tree = Path(source_tree)
    try:
        with open(copyright_file, encoding="utf-8") as f:
            parsed = dep5.Copyright(f, strict=True)
    except (dep5.Error, ValueError) as error:
        print(f"{copyright_file}: not in the machine-readable format: {error}")
        return 1

    failures = []
    header = parsed.header
    if header.upstream_name != "Marovane":
        failures.append(f"Upstream-Name is {header.upstream_name!r}")

    files = list(parsed.all_files_paragraphs())
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    for paragraph in files:
        if paragraph.license.text:
            texts.setdefault(paragraph.license.synopsis, paragraph.license.text)

    everything = [p for p in files if p.files == ("*",)]
    if len(everything) != 1:
        failures.append("there is no single 'Files: *' paragraph")
    elif everything[0].license.synopsis != "Expat":
        failures.append(f"the game's files are under {everything[0].license.synopsis!r}, not Expat")
    elif "The Marovane developers" not in everything[0].copyright:
        failures.append(f"the game's copyright is {everything[0].copyright!r}")

    font = [p for p in files if any("DejaVu" in pattern for pattern in p.files)]
    if not font:
        failures.append("the font built into the game has no paragraph")

    for paragraph in files:
        for name in re.split(r"\s+(?:and|or)\s+", paragraph.license.synopsis):
            name = name.strip(",")
            if not texts.get(name, "").strip():
                failures.append(f"the licence {name!r} of {' '.join(paragraph.files)} is not given in full")

    licence = (source_tree / "LICENSE").read_text(encoding="utf-8")
    licence = licence[licence.index("Permission is hereby granted"):]
    if words(texts.get("Expat", "")) != words(licence):
        failures.append("the Expat text is not that of LICENSE")
    if font and words(texts.get(font[0].license.synopsis, "")) != words(
        (source_tree / "LICENSE-DejaVu").read_text(encoding="utf-8")
    ):
        failures.append("the font's licence text is not that of LICENSE-DejaVu")

    for failure in failures:
        print(f"{copyright_file}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
