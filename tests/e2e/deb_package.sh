# make deb: the package holds the installed files under /usr, its man pages compressed, with the
# copyright and changelog files Debian asks for; it names itself, its version and the libraries
# it needs (read off the binaries by dpkg-shlibdeps); lintian finds no error in it.
source "$(dirname "$0")/lib.bash"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed: skipped"; exit 77; }

cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/pkg" >"$SCRATCH/log" 2>&1 || {
  cat "$SCRATCH/log" >&2
  fail "cpack failed"
  finish
}
debs=("$SCRATCH"/pkg/*.deb)
version=$(sed -n 's/^#define TAVORIN_VERSION "\(.*\)"$/\1/p' "$BUILD_DIR/generated/version.h")
architecture=$(dpkg --print-architecture)
expect_equal "package file" "${debs[*]##*/}" "tavorin_${version}_${architecture}.deb"
deb=${debs[0]}

expect_equal "contents" "$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}')" \
  "drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/tavorin
-rwxr-xr-x root/root ./usr/bin/tavorin-cmd
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tavorin/
-rw-r--r-- root/root ./usr/share/doc/tavorin/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tavorin/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/tavorin-cmd.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/tavorin.1.gz"

dpkg-deb -I "$deb" >"$SCRATCH/info"
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal "package name" "$(field Package)" tavorin
expect_equal "version" "$(field Version)" "$version"
expect_equal "architecture" "$(field Architecture)" "$architecture"
[[ -n "$(field Maintainer)" ]] || fail "no maintainer"
depends=$(field Depends)
for library in libzip liblzma libstdc++ libc6; do
  [[ "$depends" == *"$library"* ]] || fail "depends lacks $library: $depends"
done
grep -q '^ Description: catalogue ZIP and ARJ archives' "$SCRATCH/info" || fail "description"

# The packaged programs are stripped and still run.
mkdir -p "$SCRATCH/unpacked"
dpkg-deb -x "$deb" "$SCRATCH/unpacked"
"$SCRATCH/unpacked/usr/bin/tavorin" '/?' </dev/null >"$SCRATCH/help" 2>&1 || true
cmp -s "$SCRATCH/help" "$(dirname "$0")/expected/help.txt" || fail "the packaged program's help text"
doc="$SCRATCH/unpacked/usr/share/doc/tavorin"
expect_equal "changelog: the package's version" "$(zcat "$doc/changelog.gz" | head -n 1)" \
  "tavorin ($version) unstable; urgency=medium"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not machine-readable"
for page in tavorin tavorin-cmd; do
  zcat "$SCRATCH/unpacked/usr/share/man/man1/$page.1.gz" | head -n 1 | grep -q "^\.TH " || fail "man page $page"
done

if command -v lintian >/dev/null; then
  lintian "$deb" >"$SCRATCH/lintian" 2>&1 || true
  if grep -q '^E: ' "$SCRATCH/lintian"; then fail "lintian: $(grep '^E: ' "$SCRATCH/lintian")"; fi
  grep -E '^(W|E): ' "$SCRATCH/lintian" >&2 || true
else
  echo "lintian is not installed (scripts/ensure-deps deb installs it): the package is not checked"
fi
finish
