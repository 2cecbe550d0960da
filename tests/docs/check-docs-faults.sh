#!/usr/bin/env bash
# Checks that tests/docs/check-docs.py fails, naming the fault, on a copy of
# the source tree with one fault planted in its README or docs/: a dead link,
# a dead picture, a dead anchor, a picture nothing uses, a document missing
# from the README's table (linked from another document, or from the README
# outside its table), a README grown too long, a README without the test
# command, and no README at all. The unchanged copy must pass first, or the
# planted cases prove nothing. The tree itself is not touched.
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
checker="$root/tests/docs/check-docs.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The tree as it is, without builds and history.
mkdir "$work/pristine"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/pristine" -xf -

# fresh: a new copy of the tree in $tree.
fresh() {
  rm -rf "$work/tree"
  cp -a "$work/pristine" "$work/tree"
  tree="$work/tree"
}
# check: runs the checker on the copy; its output in $output, status in $status.
check() {
  status=0
  output="$(python3 "$checker" "$tree" 2>&1)" || status=$?
}
# refused CASE REASON: the checker must fail and say REASON.
refused() {
  local case="$1" reason="$2"
  [ "$status" != 0 ] || fail "$case: the check passed: $output"
  grep -qF -- "$reason" <<< "$output" || fail "$case: the output does not say \"$reason\": $output"
}

# A document to plant faults in, and a picture to copy.
fresh
document="$(cd "$tree/docs" && ls ./*.md | head -n 1)"
document="${document#./}"
picture="$(cd "$tree/docs" && ls ./*.png | head -n 1)"
picture="${picture#./}"
[ -n "$document" ] && [ -n "$picture" ] || { echo "FAILED: cannot run: docs/ has no document or no picture to plant faults with"; exit 1; }

# The tree as it is passes.
check
[ "$status" = 0 ] || fail "unchanged tree: the check fails, so no planted case below proves anything: $output"

# A link to a document that does not exist.
fresh
printf '\nSee [the missing page](missing-page.md).\n' >> "$tree/docs/$document"
check
refused "dead link" "missing-page.md, which does not exist"

# A picture that does not exist.
fresh
printf '\n![A picture never taken](never-taken.png)\n' >> "$tree/docs/$document"
check
refused "dead picture" "never-taken.png, which does not exist"

# A link to a heading that is not there.
fresh
printf '\nSee [nowhere](%s#no-such-heading).\n' "$document" >> "$tree/docs/$document"
check
refused "dead anchor" "has no heading or anchor \"#no-such-heading\""

# A link from the README to a document that does not exist, in its table.
fresh
printf '| [Gone](docs/gone.md) | a document since removed |\n' >> "$tree/README.md"
check
refused "dead link in the README's table" "docs/gone.md, which does not exist"

# A picture in docs/ that nothing uses.
fresh
cp "$tree/docs/$picture" "$tree/docs/unused-picture.png"
check
refused "unused picture" "docs/unused-picture.png is a picture no document uses"

# A document reachable only through another document.
fresh
printf '# Orphan\n\nNot in the README.\n' > "$tree/docs/orphan.md"
printf '\nSee [the orphan](orphan.md).\n' >> "$tree/docs/$document"
check
refused "document only linked from another" "docs/orphan.md is not linked from the README's table of documents"

# A document the README links to, but outside its table.
fresh
printf '# Orphan\n\nNot in the table.\n' > "$tree/docs/orphan.md"
printf '\nSee also [the orphan](docs/orphan.md).\n' >> "$tree/README.md"
check
refused "document linked outside the table" "docs/orphan.md is not linked from the README's table of documents"

# A README grown past its bound.
fresh
for _ in $(seq 1 200); do echo "More detail that belongs in docs/." >> "$tree/README.md"; done
check
refused "README too long" "lines long, more than 160"

# A README without the test command.
fresh
sed -i 's|bash scripts/run-tests\.sh|bash scripts/test-everything.sh|g' "$tree/README.md"
check
refused "README without the test command" "README.md does not show the command \"bash scripts/run-tests.sh\""

# No README at all: the check cannot run, which is a failure.
fresh
rm "$tree/README.md"
check
refused "no README" "cannot check: no README.md"

[ "$failed" = 0 ] && echo "docs check: the unchanged tree passes; a dead link, picture and anchor, an unused picture, a document outside the README's table (two ways), a README too long or without the test command, and no README each fail with their reason"
exit "$failed"
