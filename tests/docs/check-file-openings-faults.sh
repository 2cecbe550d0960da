#!/usr/bin/env bash
# Checks that check-file-openings.py passes a small tree whose files all say what they are for, and fails, naming the file, on each kind of file planted without such a line.
set -euo pipefail
checker="$(cd "$(dirname "$0")" && pwd)/check-file-openings.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# One file of every kind the rule covers, each opening as it should: after a
# "#!" line, a byte-order mark or an XML declaration where the kind has one.
good_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src" "$work/tree/build/ignored"
  cd "$work/tree"
  printf '// The codec that turns frames into bytes.\n#pragma once\n' > src/Codec.h
  printf '/* The codec that turns frames into bytes. */\n#include "Codec.h"\n' > src/Codec.cpp
  printf '#!/usr/bin/env bash\n# Runs the tests of the whole tree.\nset -e\n' > src/run.sh
  printf '# Builds the program and its tests.\ncmake_minimum_required(VERSION 3.25)\n' > CMakeLists.txt
  printf '#!/usr/bin/env python3\n"""Reads the trace back as events."""\n' > src/read.py
  printf '\xef\xbb\xbf; The installer script for every user.\nName x\n' > src/NSIS.template.in
  printf '<?xml version="1.0"?>\n<!-- The window described for the interface compiler. -->\n<ui/>\n' > src/Form.ui
  printf '.\\" The manual page of the programmer.\n.TH X 1\n' > src/prog.1.in
  # Files the rule does not cover, and a build directory, are not judged.
  printf '#pragma once\n' > build/ignored/Skipped.h
  printf 'no comment here\n' > src/notes.md
  cd - > /dev/null
}

run() {
  status=0
  output="$(python3 "$checker" "$work/tree" 2>&1)" || status=$?
}

good_tree
run
[ "$status" = 0 ] || fail "the tree whose files all say what they are for was refused: $output"

# planted FILE CONTENT: the checker must fail on the good tree with FILE
# written as CONTENT, and name FILE.
planted() {
  local file="$1" content="$2"
  good_tree
  printf "$content" > "$work/tree/$file"
  run
  [ "$status" != 0 ] || fail "$file planted as \"$content\": the check passed: $output"
  grep -qF -- "does not say what it is for: $file:" <<< "$output" ||
    fail "$file planted as \"$content\": the output does not name it: $output"
}

planted src/Codec.h '#pragma once\n// The codec that turns frames into bytes.\n'
planted src/Codec.cpp '#include "Codec.h"\n'
planted src/Codec.cpp '// TODO\n'
planted src/Codec.cpp '//\n'
planted src/run.sh '#!/usr/bin/env bash\nset -e\n'
planted src/run.sh '#!/usr/bin/env bash\n#\n'
planted CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)\n'
planted src/read.py 'import sys\n'
planted src/NSIS.template.in '!include x\n'
planted src/Form.ui '<?xml version="1.0"?>\n<ui/>\n'
planted src/prog.1.in '.TH X 1\n'
planted src/New.h ''

# A tree with nothing to check is a check that cannot run.
rm -rf "$work/tree" && mkdir -p "$work/tree"
run
[ "$status" != 0 ] || fail "a tree with no files to check passed: $output"

[ "$failed" = 0 ] && echo "the opening-line check passes a sound tree and fails each planted fault"
exit "$failed"
