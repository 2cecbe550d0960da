#!/usr/bin/env python3
# Checks that the README stays a front door and that the documents in docs/ hold together: each one listed, every link, anchor and picture found, every picture used.
"""Checks the README and the documents in docs/ of a source tree:

- the README is a front door: at most MAX_README_LINES lines, and it still
  shows the run and test commands that CI and the documents refer to;
- every document in docs/ (*.md) is linked from a row of the README's table
  of documents;
- every relative link and picture in README.md and docs/ points at a file
  that exists, and a link's #anchor at a heading (or an HTML anchor) of the
  document it names;
- every picture in docs/ is used by the README or a document.

    check-docs.py [SOURCE_TREE]     (default: the tree this script is in)

Prints each fault with its reason and exits 1 when there is any; a tree it
cannot check (no README.md, no docs/) is a fault too, never a pass.
"""
import os
import re
import sys
import urllib.parse

MAX_README_LINES = 160
COMMANDS = ("bash scripts/run-program.sh", "bash scripts/run-tests.sh")
PICTURES = (".png", ".jpg", ".jpeg", ".gif", ".svg", ".webp")

FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target "title") and ![alt](target): the target after "](", so a
# picture inside a link's text is found as well as the link.
LINK = re.compile(r"\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_TARGET = re.compile(r"""\b(?:src|href)\s*=\s*["']([^"']+)["']""", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"""<a\s[^>]*\b(?:name|id)\s*=\s*["']([^"']+)["']""", re.IGNORECASE)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """The lines outside fenced code blocks, with inline code spans removed:
    what a reader sees as text, links and headings."""
    lines = []
    fence = None
    for line in text.splitlines():
        opened = FENCE.match(line)
        if fence is not None:
            if opened and opened.group(1) == fence:
                fence = None
            lines.append("")
            continue
        if opened:
            fence = opened.group(1)
            lines.append("")
            continue
        lines.append(INLINE_CODE.sub("", line))
    return lines


def slug(heading):
    """The anchor GitHub gives a heading: its text without markup, lower
    case, without punctuation, spaces made hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "")
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found = set()
    seen = {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for line in prose_lines(text):
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else "%s-%d" % (base, count))
    # Anchors inside code are still anchors to a browser; take them from the whole text.
    found.update(HTML_ANCHOR.findall(text))
    return found


def targets(path):
    """(line number, target) of every link, picture and HTML src/href."""
    with open(path, encoding="utf-8") as f:
        lines = prose_lines(f.read())
    found = []
    for number, line in enumerate(lines, 1):
        for match in LINK.finditer(line):
            found.append((number, match.group(1).strip("<>")))
        reference = REFERENCE.match(line)
        if reference:
            found.append((number, reference.group(1).strip("<>")))
        for target in HTML_TARGET.findall(line):
            found.append((number, target))
    return found


def resolve(root, source, target):
    """The file a relative target names and its anchor; (None, None) for a
    target outside the tree's files (a URL, mail)."""
    if SCHEME.match(target) or target.startswith("//"):
        return None, None
    path, _, anchor = target.partition("#")
    path = urllib.parse.unquote(path)
    if path == "":
        resolved = source
    elif path.startswith("/"):
        resolved = os.path.join(root, path.lstrip("/"))
    else:
        resolved = os.path.join(os.path.dirname(source), path)
    return os.path.normpath(resolved), urllib.parse.unquote(anchor)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    faults = []
    readme = os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    if not os.path.isfile(readme):
        print("FAILED: cannot check: no README.md in %s" % root)
        return 1
    if not os.path.isdir(docs):
        print("FAILED: cannot check: no docs/ folder in %s" % root)
        return 1

    documents = []
    pictures = []
    for folder, dirs, files in os.walk(docs):
        dirs.sort()
        for name in sorted(files):
            path = os.path.normpath(os.path.join(folder, name))
            if name.endswith(".md"):
                documents.append(path)
            elif name.lower().endswith(PICTURES):
                pictures.append(path)
    if not documents:
        faults.append("docs/ holds no document (*.md)")

    def shown(path):
        return os.path.relpath(path, root)

    with open(readme, encoding="utf-8") as f:
        readme_text = f.read()
    readme_lines = readme_text.count("\n") + (0 if readme_text.endswith("\n") or not readme_text else 1)
    if readme_lines > MAX_README_LINES:
        faults.append("README.md is %d lines long, more than %d: move the detail into docs/"
                      % (readme_lines, MAX_README_LINES))
    for command in COMMANDS:
        if command not in readme_text:
            faults.append("README.md does not show the command \"%s\"" % command)

    # The README's table of documents: its rows are the lines that begin with "|".
    in_table = set()
    for number, line in enumerate(prose_lines(readme_text), 1):
        if line.lstrip().startswith("|"):
            for match in LINK.finditer(line):
                path, _ = resolve(root, readme, match.group(1).strip("<>"))
                if path is not None:
                    in_table.add(path)
    for document in documents:
        if document not in in_table:
            faults.append("%s is not linked from the README's table of documents" % shown(document))

    referenced = set()
    anchor_cache = {}
    for source in [readme] + documents:
        for number, target in targets(source):
            path, anchor = resolve(root, source, target)
            if path is None:
                continue
            referenced.add(path)
            where = "%s:%d" % (shown(source), number)
            if not os.path.exists(path):
                faults.append("%s: %s points at %s, which does not exist" % (where, target, shown(path)))
                continue
            if anchor and path.endswith(".md"):
                if path not in anchor_cache:
                    anchor_cache[path] = anchors(path)
                if anchor not in anchor_cache[path]:
                    faults.append("%s: %s: %s has no heading or anchor \"#%s\""
                                  % (where, target, shown(path), anchor))

    for picture in pictures:
        if picture not in referenced:
            faults.append("%s is a picture no document uses" % shown(picture))

    for fault in faults:
        print("FAILED: " + fault)
    if faults:
        return 1
    print("docs: README.md %d lines (at most %d), %d documents all in its table, every link and picture found, "
          "%d pictures all used" % (readme_lines, MAX_README_LINES, len(documents), len(pictures)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
