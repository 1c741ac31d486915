#!/usr/bin/env bash
# Our own source as published beside the Windows release: OUT/qor-flipper-VERSION-source.tar.xz,
# made with git archive from the commit checked out in TOP, so that one commit gives the same
# bytes in any clone. Prints the tarball's path.
#   source-tarball.sh TOP VERSION OUT
# Refused (exit 2, with the reason) for a checkout with uncommitted or untracked files, whose
# build is not the commit's, and for a tree without git history, which has no commit to pack.
set -euo pipefail
top=$1 version=$2 out=$3
name=qor-flipper-$version-source.tar.xz

top_real=$(cd "$top" && pwd -P)
git_top=$(git -C "$top" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "$git_top" ] || [ "$(cd "$git_top" && pwd -P)" != "$top_real" ] ||
   ! git -C "$top" rev-parse -q --verify 'HEAD^{commit}' >/dev/null; then
  echo "source-tarball: $top is not a git checkout with its history: the source published" \
       "with a release is packed from the commit it was built from. Build the release in a" \
       "clone of the repository." >&2
  exit 2
fi
changed=$(git -C "$top" status --porcelain --untracked-files=normal)
if [ -n "$changed" ]; then
  echo "source-tarball: $top has uncommitted changes, so its build is not the source of any" \
       "commit; commit or stash them (git status shows them) and build again:" >&2
  printf '%s\n' "$changed" | head -n 20 | sed 's/^/    /' >&2
  exit 2
fi

mkdir -p "$out"
tmp=$(mktemp "$out/.$name.XXXXXX")
trap 'rm -f "$tmp"' EXIT
# Every setting that changes git archive's bytes is given here, not taken from the user's git
# configuration: line ends as committed, modes 0644/0755. Entry times are the commit's time. xz
# with one thread and a fixed preset gives the same stream everywhere (xz 5.4 threads by block,
# and a threaded stream differs).
git -C "$top" -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022 \
  archive --format=tar --prefix="qor-flipper-$version/" HEAD | xz -6 -T1 -c >"$tmp"
chmod 0644 "$tmp"
mv "$tmp" "$out/$name"
trap - EXIT
echo "$out/$name"
