#!/usr/bin/env bash
# The repository stands on its own: clones the current commit into an empty
# temporary folder outside the project and runs the README's test command
# there, so a test that reads anything beside the repository (../shared, say)
# fails. CI runs it; compiled objects come from ccache, whose base folder is
# set so that both trees compile with the same relative paths.
set -euo pipefail
if [[ -n ${KALEMAR_FRESH_CLONE:-} ]]; then
  echo "test-fresh-clone.sh: already running inside a fresh clone; not starting another" >&2
  exit 1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/kalemar-fresh-clone-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Open to others like any checkout: the tests that run the program as an
# unprivileged user need to reach the build.
chmod 755 "$work"

git clone --quiet --no-checkout "$root" "$work/kalemar"
git -C "$work/kalemar" checkout --quiet "$commit"
echo "== fresh clone of $commit in $work/kalemar"
cd "$work/kalemar"
KALEMAR_FRESH_CLONE=1 CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1 bash scripts/test.sh
