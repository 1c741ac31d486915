#!/usr/bin/env bash
# The Debian package as a player gets it: made from the build with cpack, checked with
# lintian, appstreamcli, desktop-file-validate and hardening-check, installed with apt-get,
# played through the end-to-end run from /usr/bin/qor-flipper, which also starts the program
# in a folder where fac_data.txt is no deck (a folder, a named pipe, a dead link) and sees its
# messages; then a cue changed where the README says, kept through a reinstall, deleted and
# brought back with the README's command, kept through an upgrade and a removal, and gone with
# the purge.
# Whatever happens, the package is purged again when the test ends.
#   deb_test.sh CPACK BUILD_FOLDER VERSION RUN_E2E ARTIFACTS_FOLDER
# with QOR_HARNESS naming the build's harness.env (the cues, the program's folders).
# It installs into the system, so it needs root; it skips (exit 77) without, and when dpkg
# knows qor-flipper already, installed or only its kept sounds (the test would replace and
# then purge the player's copy and sounds).
set -euo pipefail
cpack=$1 build=$2 version=$3 run_e2e=$4 artifacts=$5
# shellcheck source=/dev/null
. "${QOR_HARNESS:?set QOR_HARNESS to the build folder harness.env}"
app_id=example.olvarin.qor_flipper

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
command -v apt-get >/dev/null || skip "no apt-get: not a Debian system"
status() { dpkg-query -W -f='${Status}' qor-flipper 2>/dev/null || true; }
if [[ $(status) == *" installed" ]] || [ -e /usr/bin/qor-flipper ]; then
  skip "qor-flipper is installed already; remove it first (apt-get remove qor-flipper)"
fi
if [[ $(status) == *config-files ]] || [ -e /etc/qor-flipper ]; then
  skip "a removed qor-flipper left its sounds in /etc/qor-flipper; purge it first (apt-get purge qor-flipper)"
fi
for tool in dpkg-shlibdeps lintian appstreamcli desktop-file-validate hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool is missing: bash tools/deps.sh test"
done

rm -rf "$artifacts"; mkdir -p "$artifacts"
work=$(mktemp -d /tmp/qor-deb.XXXXXX)
chmod 755 "$work"  # apt reads the package as its own unprivileged user
installed=
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -q qor-flipper; }
cleanup() {
  if [ -n "$installed" ]; then
    echo "== purging the package after a failure"
    purge || dpkg --purge qor-flipper || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

echo "== cpack -G DEB"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work"
deb=$work/qor-flipper_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$work" && ls -- *.deb)"
chmod 644 "$deb"
dpkg-deb --info "$deb" | tee "$artifacts/control.txt"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), not $version"
# The libraries come from dpkg-shlibdeps; the fonts are added by hand.
depends=$(field Depends | tr ',' '\n')
for dep in libqt6widgets6 libpulse0 libsndfile1 libc6 fonts-liberation; do
  grep -q "^ *$dep\b" <<<"$depends" || fail "Depends lacks $dep: $(field Depends)"
done
# The cues go to the sound server through libpulse: Qt Multimedia is not the program's.
! grep -q "^ *libqt6multimedia6\b" <<<"$depends" || fail "Depends names libqt6multimedia6"
# Wine's MS Sans Serif is read when it is there, but Debian's does not scale: nothing to gain.
[ -z "$(field Recommends)" ] || fail "Recommends: $(field Recommends), expected none"

echo "== lintian"
# Errors and warnings fail the test; infos and pedantic notes are shown.
lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1 |
  tee "$artifacts/lintian.txt" || fail "lintian found errors"
if grep -E '^[EW]: ' "$artifacts/lintian.txt"; then fail "lintian: errors or warnings above"; fi

# The cues: conffiles in /etc/qor-flipper, linked (absolutely) from the program's folder.
conf_dir=$QOR_DEB_CONF_DIR
program_dir=/usr/$QOR_PROGRAM_DIR
read -ra cues <<<"$QOR_CUE_FILES"
# The player replaces the card cue with another of the game's.
card=$QOR_CUE_CARD other=$QOR_CUE_NEXT_ROUND
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles >"$work/conffiles"
diff <(printf "$conf_dir/%s\n" "${cues[@]}") "$work/conffiles" ||
  fail "the package's conffiles are not the cues in $conf_dir"

root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop=$root/usr/share/applications/$app_id.desktop
echo "== appstreamcli validate"
# --no-net: the home page and the screenshots are on the maker's site, not fetched here.
appstreamcli validate --no-net --pedantic "$metainfo" 2>&1 | tee "$artifacts/appstream.txt" ||
  fail "appstreamcli validate"
# Infos are shown (the id's "example" top-level domain is not one it knows); warnings and
# errors fail, pedantic notes too.
if grep -E '^[EWP]: ' "$artifacts/appstream.txt"; then fail "appstreamcli: remarks above"; fi
# The tree: the metadata's launchable names the menu entry that is there, and its icon.
appstreamcli validate-tree --no-net "$root" 2>&1 | tee -a "$artifacts/appstream.txt" ||
  fail "appstreamcli validate-tree"
echo "== desktop-file-validate"
desktop-file-validate "$desktop" 2>&1 | tee "$artifacts/desktop-file-validate.txt" ||
  fail "desktop-file-validate"
[ ! -s "$artifacts/desktop-file-validate.txt" ] || fail "desktop-file-validate has remarks"
echo "(no remarks)"
grep -qx "Exec=/usr/bin/qor-flipper" "$desktop" ||
  fail "the menu entry does not start /usr/bin/qor-flipper"
for cue in "${cues[@]}"; do
  [ -f "$root$conf_dir/$cue" ] && [ "$(readlink "$root$program_dir/$cue")" = "$conf_dir/$cue" ] ||
    fail "$program_dir/$cue is not a link to $conf_dir/$cue"
done
doc=$root/usr/share/doc/qor-flipper
[ -f "$doc/README.md.gz" ] || fail "no README in /usr/share/doc/qor-flipper"
# Every link of the packaged README leads to a file the package carries, or to the web.
links=$(zcat "$doc/README.md.gz" | grep -oE '\]\([^)]+\)' | sed -E 's/^\]\(//; s/\)$//; s/#.*//' |
        grep -vE '^(https?:|mailto:|$)' || true)
for target in $links; do
  [ -e "$doc/$target" ] || fail "the packaged README links to $target, which the package lacks"
done
echo "the packaged README's links, all there: $(echo $links)"

echo "== hardening-check"
# PIE, stack protector, RELRO and immediate binding must say yes. Its fortify and control-flow
# lines are left out: on Debian 12 they say no even when the flags were given (docs/DEVELOPING.md).
# It exits non-zero for those two; the lines below are what counts.
hardening-check --verbose "$root$program_dir/qor-flipper" | tee "$artifacts/hardening-check.txt" ||
  true
for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" \
               "Immediate binding"; do
  grep -q "^ $feature: yes" "$artifacts/hardening-check.txt" || fail "hardening-check: $feature"
done

# A new version needs its release notes in both places.
newest=$(zcat "$root/usr/share/doc/qor-flipper/changelog.gz" | sed -n 1p)
[[ $newest == "qor-flipper ($version) "* ]] || fail "changelog's newest entry: $newest"
grep -m1 '<release ' "$metainfo" | grep -q "version=\"$version\"" ||
  fail "metainfo's newest release is not $version"

echo "== apt-get install ./$(basename "$deb")"
installed=1
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")")
dpkg-query -W -f='${Status} ${Version}\n' qor-flipper
[ -x /usr/bin/qor-flipper ] || fail "/usr/bin/qor-flipper was not installed"

echo "== the launcher's choice of folder"
# The installed launcher in a tree of its own, before a stand-in program that tells where it
# was started: the sample deck's folder only when nothing named fac_data.txt is here.
fake=$work/launcher
mkdir -p "$fake/bin" "$fake/libexec/qor-flipper" "$fake/share/qor-flipper"
cp /usr/bin/qor-flipper "$fake/bin/"
printf '#!/bin/sh\npwd -P\n' >"$fake/libexec/qor-flipper/qor-flipper"
chmod +x "$fake/libexec/qor-flipper/qor-flipper"
for entry in none file folder fifo dead-link; do
  here=$work/start-$entry
  mkdir "$here"
  case $entry in
    file) cp /usr/share/qor-flipper/fac_data.txt "$here/" ;;
    folder) mkdir "$here/fac_data.txt" ;;
    fifo) mkfifo "$here/fac_data.txt" ;;
    dead-link) ln -s "$here/gone.txt" "$here/fac_data.txt" ;;
  esac
  want=$(cd "$here" && pwd -P); [ "$entry" != none ] || want=$(cd "$fake/share/qor-flipper" && pwd -P)
  got=$(cd "$here" && "$fake/bin/qor-flipper")
  [ "$got" = "$want" ] || fail "with fac_data.txt $entry the launcher starts in $got, not $want"
  echo "fac_data.txt $entry: starts in $got"
done

echo "== the end-to-end runs on /usr"
bash "$run_e2e" /usr "$artifacts" play data-folder data-fifo data-dead-link 2>&1 |
  tee "$artifacts/e2e.txt" || fail "the end-to-end run on the installed package"
grep -qx "\[e2e\] starting /usr/bin/qor-flipper" "$artifacts/e2e.txt" ||
  fail "the run did not start /usr/bin/qor-flipper"
grep -qx "\[e2e\] running /usr/libexec/qor-flipper/qor-flipper" "$artifacts/e2e.txt" ||
  fail "the launcher did not start /usr/libexec/qor-flipper/qor-flipper"

# The player's own card cue, put where the README says (another WAV file of the same name).
echo "== a changed $conf_dir/$card"
cp "$conf_dir/$other" "$conf_dir/$card"
mine=$(sha256sum <"$conf_dir/$other")
kept() {  # $1: when
  [ "$(sha256sum <"$conf_dir/$card")" = "$mine" ] || fail "the changed $card is lost after $1"
  for cue in "${cues[@]}"; do
    [ "$cue" != "$card" ] || continue
    cmp -s "$conf_dir/$cue" "$root$conf_dir/$cue" || fail "$cue changed after $1"
  done
  echo "kept after $1: the changed $card and the other cues as packaged"
}
[ "$(sha256sum <"$program_dir/$card")" = "$mine" ] ||
  fail "the program's folder does not show the changed $card"

# Non-interactively, keeping the player's version where the package's changed (as a player
# answers dpkg's question with N).
keep_mine=(-o Dpkg::Options::=--force-confold -o Dpkg::Options::=--force-confdef)
echo "== apt-get install --reinstall ./$(basename "$deb")"
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "${keep_mine[@]}" \
  "./$(basename "$deb")")
kept "reinstalling"

# The player deletes the changed cue and runs the README's command, as it prints it, in the
# folder of the package file they installed from.
echo "== the README's command to go back to the package's $card"
restore=$(zcat /usr/share/doc/qor-flipper/README.md.gz | grep -e '--force-confmiss' |
          grep -v '`' | sed 's/^ *//')
[ "$(wc -l <<<"$restore")" = 1 ] && [[ $restore == "sudo "* ]] ||
  fail "the README prints no one command with --force-confmiss: $restore"
echo "$restore"
rm "$conf_dir/$card"
sudo() { "$@"; }  # root already; sudo itself may not be installed
(cd "$work" && export DEBIAN_FRONTEND=noninteractive && eval "$restore" </dev/null)
cmp "$conf_dir/$card" "$root$conf_dir/$card" || fail "$card is not the package's again"
echo "the package's $card is back"
cp "$conf_dir/$other" "$conf_dir/$card"

# A newer version whose own card cue changed: dpkg has to choose, and keeps the player's.
echo "== apt-get install of a newer package with another $card"
newer_version=$version+1
newer=$work/qor-flipper_${newer_version}_$(dpkg --print-architecture).deb
dpkg-deb -R "$deb" "$work/newer"
sed -i "s/^Version: .*/Version: $newer_version/" "$work/newer/DEBIAN/control"
cp "$root$conf_dir/$QOR_CUE_OPENING" "$work/newer$conf_dir/$card"
(cd "$work/newer" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' |
   LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/newer" "$newer" >/dev/null
chmod 644 "$newer"
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${keep_mine[@]}" \
  "./$(basename "$newer")")
[ "$(dpkg-query -W -f='${Version}' qor-flipper)" = "$newer_version" ] || fail "the upgrade did not happen"
kept "the upgrade"

echo "== apt-get remove qor-flipper"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q qor-flipper
[[ $(status) == *" config-files" ]] || fail "after removal: $(status), not config-files"
[ ! -e /usr/bin/qor-flipper ] || fail "/usr/bin/qor-flipper is still there"
left=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}' |
       grep -v "^$conf_dir/" | while read -r f; do [ ! -e "$f" ] && [ ! -L "$f" ] || echo "$f"; done)
[ -z "$left" ] || fail "files left after removal: $left"
kept "removal"
echo "removed: every file of the package is gone but the cues in $conf_dir"

echo "== apt-get purge qor-flipper"
purge
installed=
[[ $(status) != *config-files ]] && [[ $(status) != *" installed" ]] ||
  fail "qor-flipper is still known to dpkg after the purge: $(status)"
[ ! -e "$conf_dir" ] || fail "$conf_dir is still there after the purge: $(ls -A "$conf_dir")"
echo "purged: $conf_dir is gone"
echo "== the package passed; logs in $artifacts"
