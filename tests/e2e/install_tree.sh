# make install puts exactly the two programs and their man pages in place, under DESTDIR and the
# prefix; the installed program runs, and the man page renders without a warning.
source "$(dirname "$0")/lib.bash"

root="$SCRATCH/root"
DESTDIR="$root" cmake --install "$BUILD_DIR" --prefix /usr >"$SCRATCH/log" 2>&1 || {
  cat "$SCRATCH/log" >&2
  fail "cmake --install failed"
  finish
}
expect_equal "installed files" "$(cd "$root" && find . ! -type d -printf '%P %m\n' | sort)" \
  "usr/bin/tavorin 755
usr/bin/tavorin-cmd 755
usr/share/man/man1/tavorin-cmd.1 644
usr/share/man/man1/tavorin.1 644"

"$root/usr/bin/tavorin" '/?' </dev/null >"$SCRATCH/help" 2>&1 || true
cmp -s "$SCRATCH/help" "$(dirname "$0")/expected/help.txt" || fail "the installed program's help text"

page="$root/usr/share/man/man1/tavorin.1"
if command -v man >/dev/null; then
  MANWIDTH=80 man --warnings -l "$page" >"$SCRATCH/page" 2>"$SCRATCH/warnings" || fail "man failed"
  [[ -s "$SCRATCH/warnings" ]] && fail "man page warnings: $(cat "$SCRATCH/warnings")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" "$SCRATCH/page" || fail "man page section $section"
  done
  for variable in TAVORIN_DRIVE_L TAVORIN_PRN TAVORIN_NAMES TAVORIN_LINE_ENDS TAVORIN_CWD_L COMSPEC; do
    grep -qx "       $variable" "$SCRATCH/page" || fail "man page: no entry for $variable"
  done
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/tavorin-cmd.1" >"$SCRATCH/cmd-page" 2>"$SCRATCH/warnings" ||
    fail "man failed on tavorin-cmd(1)"
  [[ -s "$SCRATCH/warnings" ]] && fail "tavorin-cmd(1) warnings: $(cat "$SCRATCH/warnings")"
  grep -q '^       tavorin-cmd /C command' "$SCRATCH/cmd-page" || fail "tavorin-cmd(1) synopsis"
else
  echo "man is not installed: the man page is not rendered"
fi
version=$(sed -n 's/^#define TAVORIN_VERSION "\(.*\)"$/\1/p' "$BUILD_DIR/generated/version.h")
expect_equal "man page version" "$(head -n 1 "$page")" ".TH TAVORIN 1 2026-12-22 \"tavorin $version\" \"User Commands\""
finish
