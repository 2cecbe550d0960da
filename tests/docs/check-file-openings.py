#!/usr/bin/env python3
# Checks that every source, script, build and packaging file of a tree opens with a line saying what it is for.
"""Usage: check-file-openings.py SOURCE_DIR

A file's opening line is its first line, after a "#!" line, a byte-order
mark or an XML declaration where its kind has one. It must be a comment in
the file's own syntax (a docstring for Python) holding a sentence of at least
four words: "// TODO" or a bare "#" says nothing. Every file that breaks the
rule is named with its first line; the exit status is 1 when there is one.
"""
import os
import re
import sys

# Directories that are not the project's own sources: builds, history, and
# third-party trees.
SKIPPED_DIRS = {".git", "build", "third_party", "corpus"}


def kind(name):
    """The comment syntax a file's opening line is written in, or None when
    the file is not one the rule covers (documents, pictures, data)."""
    if name == "CMakeLists.txt":
        return "hash"
    base = name[:-3] if name.endswith(".in") else name
    suffix = os.path.splitext(base)[1]
    if suffix in (".cpp", ".h", ".c", ".rc"):
        return "slash"
    if suffix in (".sh", ".cmake", ".supp", ".desktop"):
        return "hash"
    if suffix == ".py":
        return "python"
    if suffix in (".nsh", ".nsi") or base.startswith("NSIS.template"):
        return "semicolon"
    if suffix in (".xml", ".ui"):
        return "xml"
    if re.fullmatch(r"\.[1-8]", suffix):
        return "troff"
    return None


MARKERS = {
    "slash": (r"//", r"/\*"),
    "hash": (r"#(?!!)",),
    "python": (r"#(?!!)", r'"""', r"'''"),
    "semicolon": (r";",),
    "xml": (r"<!--",),
    "troff": (r'\.\\"',),
}


def opening_line(path, syntax):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().lstrip("\ufeff").split("\n")
    if lines and lines[0].startswith("#!"):
        lines = lines[1:]
    if syntax == "xml" and lines and lines[0].startswith("<?xml"):
        lines = lines[1:]
    return lines[0] if lines else ""


def says_what_for(line, syntax):
    for marker in MARKERS[syntax]:
        match = re.match(marker, line)
        if match:
            text = line[match.end():].strip(" */-!\"'")
            return len(re.findall(r"[A-Za-z0-9][\w'-]*", text)) >= 4
    return False


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    failures = []
    checked = 0
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = sorted(d for d in subdirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            syntax = kind(name)
            if syntax is None:
                continue
            path = os.path.join(directory, name)
            checked += 1
            line = opening_line(path, syntax)
            if not says_what_for(line, syntax):
                failures.append(f"{os.path.relpath(path, root)}: opens with \"{line[:80]}\"")
    if checked == 0:
        print(f"no files to check under {root}")
        return 1
    for failure in failures:
        print("does not say what it is for: " + failure)
    print(f"{checked} files checked, {len(failures)} without an opening line saying what they are for")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
