#!/usr/bin/env bash
# Makes the Debian package and the tarball of a build, checks what they hold,
# installs the package on this machine with dpkg, uses both programs and their
# manual pages from /usr, and removes it again: nothing of it may be left.
# It installs into /usr, so it runs as root (in CI); every tool it needs must
# be there, and a missing one fails the check by name.
#   bash tests/package/check_package.sh BUILD_DIR
set -euo pipefail

fail() {
  echo "check_package: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: check_package.sh BUILD_DIR"
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
sample=$source/examples/sample.txt

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs the package into /usr"
need() {
  command -v "$1" >/dev/null || fail "$1 is missing (Debian: apt-get install $2)"
}
need cpack cmake
need dpkg dpkg
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need apt-get apt
need lintian lintian
need man man-db
[ -x "$build/cgview" ] || fail "$build/cgview is not built (Debian: libpng-dev)"
[ -x "$build/cgfont" ] || fail "$build/cgfont is not built (Debian: libpng-dev)"

# Another apt-get or dpkg at work (an unattended upgrade, a second test run)
# holds the package manager's lock: wait for it, up to lock_wait seconds,
# instead of failing. dpkg has no such wait of its own; apt-get does.
lock_wait=900
locked_message='lock (was|is) (locked|held) by another process|[Uu]nable to (acquire|lock)|Could not get lock'
dpkg_waiting() {
  local deadline=$((SECONDS + lock_wait)) log status
  log=$(mktemp)
  while :; do
    status=0
    dpkg "$@" 2>"$log" || status=$?
    if [ "$status" -ne 0 ] && grep -qE "$locked_message" "$log" && [ "$SECONDS" -lt "$deadline" ]; then
      echo "check_package: waiting for another package manager: $(head -n 1 "$log")" >&2
      sleep 5
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return "$status"
  done
}
apt_get_waiting() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}

installed() {
  [ "$(dpkg-query -W -f='${Status}' cgdots 2>/dev/null)" = "install ok installed" ]
}
installed && fail "a cgdots package is installed already; remove it first (dpkg -r cgdots)"

work=$build/package-check
rm -rf "$work"
mkdir -p "$work/deb" "$work/tgz"
remove_on_exit=false
cleanup() {
  if $remove_on_exit && installed; then
    dpkg_waiting -r cgdots >/dev/null || true
  fi
}
trap cleanup EXIT

echo "== making the packages"
(cd "$build" && cpack -G DEB -B "$work/deb" && cpack -G TGZ -B "$work/tgz") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/deb/cgdots_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack -G DEB made no $(basename "$deb"): $(ls "$work/deb")"
tgz=$(ls "$work"/tgz/cgdots-"$version"-*.tar.gz 2>/dev/null) || fail "cpack -G TGZ made no tarball"

echo "== what $(basename "$deb") holds"
dpkg-deb -I "$deb"
# Files only, relative to the package's prefix and the tarball's top folder.
dpkg-deb --fsys-tarfile "$deb" | tar -tv | grep -v '^d' | awk '{print $6}' |
  sed 's|^\./usr/||' | sort >"$work/deb.files"
tar -tvzf "$tgz" | grep -v '^d' | awk '{print $6}' | sed 's|^[^/]*/||' | sort >"$work/tgz.files"
cat "$work/deb.files"
for file in bin/cgdots bin/cgview bin/cgfont share/man/man1/cgdots.1.gz \
    share/man/man1/cgview.1.gz share/man/man1/cgfont.1.gz share/man/man1/cgdump.1.gz \
    share/doc/cgdots/copyright share/doc/cgdots/changelog.gz share/doc/cgdots/fonts/README.md; do
  grep -qxF "$file" "$work/deb.files" || fail "the package holds no /usr/$file"
done
! grep -qi '\.com$' "$work/deb.files" || fail "the package holds CGDOTS.COM"
diff -u "$work/deb.files" "$work/tgz.files" || fail "the tarball's tree is not the package's"
dpkg-deb -f "$deb" Depends | grep -q 'libpng' ||
  fail "the package does not depend on the PNG library: Depends: $(dpkg-deb -f "$deb" Depends)"
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
for page in cgdots cgview cgfont cgdump; do
  gzip -9n -c "$source/man/$page.1" | cmp -s - "$work/tree/usr/share/man/man1/$page.1.gz" ||
    fail "/usr/share/man/man1/$page.1.gz is not man/$page.1 under gzip -9n"
done
cmp -s "$source/fonts/README.md" "$work/tree/usr/share/doc/cgdots/fonts/README.md" ||
  fail "/usr/share/doc/cgdots/fonts/README.md is not fonts/README.md"
grep -qF "$(head -n 1 "$source/LICENSE")" "$work/tree/usr/share/doc/cgdots/copyright" ||
  fail "/usr/share/doc/cgdots/copyright does not hold LICENSE"

echo "== lintian"
lintian --fail-on error --display-info --pedantic --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "== installing"
remove_on_exit=true
if ! dpkg_waiting -i "$deb"; then
  apt_get_waiting -f install -y || fail "apt-get -f install failed"
fi
installed || fail "dpkg -i left cgdots not installed"

echo "== using what was installed"
[ "$(command -v cgdots)" = /usr/bin/cgdots ] || fail "cgdots is not found as /usr/bin/cgdots"
/usr/bin/cgdots "$sample" >"$work/installed.dots" || fail "/usr/bin/cgdots failed on the sample"
"$build/cgdots" "$sample" >"$work/built.dots"
[ -s "$work/built.dots" ] || fail "the built cgdots printed nothing for the sample"
cmp "$work/installed.dots" "$work/built.dots" ||
  fail "/usr/bin/cgdots does not print what $build/cgdots does"
/usr/bin/cgview <"$work/installed.dots" >"$work/installed.view" || fail "/usr/bin/cgview failed"
"$build/cgview" <"$work/built.dots" >"$work/built.view"
cmp "$work/installed.view" "$work/built.view" ||
  fail "/usr/bin/cgview does not draw what $build/cgview does"
/usr/bin/cgview --png "$work/sample.png" <"$work/installed.dots" && [ -s "$work/sample.png" ] ||
  fail "/usr/bin/cgview --png wrote no picture"
/usr/bin/cgfont chart --rows 2D --png "$work/row13.png" && [ -s "$work/row13.png" ] ||
  fail "/usr/bin/cgfont chart wrote no picture"
/usr/bin/cgfont convert -o "$work/installed.bdf" --to bdf || fail "/usr/bin/cgfont convert failed"
"$build/cgfont" convert -o "$work/built.bdf" --to bdf
cmp "$work/installed.bdf" "$work/built.bdf" ||
  fail "/usr/bin/cgfont does not convert as $build/cgfont does"
for page in cgdots cgview cgfont cgdump; do
  path=$(man -w "$page") || fail "man -w $page finds no page"
  [ "$path" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page gives $path"
  MANPAGER=cat MANWIDTH=80 man "$page" >"$work/$page.man" 2>"$work/$page.man.err" ||
    { cat "$work/$page.man.err"; fail "man $page failed"; }
  grep -q "^NAME" "$work/$page.man" && grep -q "$page" "$work/$page.man" ||
    fail "man $page shows no page of $page"
done

echo "== removing"
dpkg -L cgdots >"$work/owned"
dpkg_waiting -r cgdots
remove_on_exit=false
installed && fail "dpkg -r left cgdots installed"
! dpkg -L cgdots >/dev/null 2>&1 || fail "dpkg still lists files of cgdots"
left=()
while read -r path; do
  [ -n "$path" ] && [ "$path" != /. ] || continue
  if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
    left+=("$path")
  fi
done <"$work/owned"
[ ${#left[@]} -eq 0 ] || fail "dpkg -r left behind: ${left[*]}"
[ ! -e /usr/share/doc/cgdots ] || fail "dpkg -r left /usr/share/doc/cgdots"
echo "the package installs, works and leaves nothing behind"
