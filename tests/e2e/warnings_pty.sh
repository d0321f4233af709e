# The start-up warnings name settings from the environment, which may hold control bytes: on a
# real terminal (a pseudo-terminal that `script` opens for standard error) they arrive escaped,
# ESC as \e and the other controls as \xNN, and no raw ESC or BEL reaches the terminal. Both
# programs: tavorin's TAVORIN_DRIVE_<L> and COMSPEC warnings and the command line's usage
# errors, tavorin-cmd's TAVORIN_CWD_<L>.
source "$(dirname "$0")/lib.bash"
command -v script >/dev/null || { echo "script (util-linux) is not installed: skipped"; exit 77; }

mkdir -p "$SCRATCH/drive"
# Runs a command line with standard input and output away from the terminal, so that standard
# error alone is the pseudo-terminal; the settings reach it through the environment, never
# through the command text. The run's own exit status is not looked at here (tavorin's, its
# keys at their end at the first question, is 1).
on_pty() {  # output file, command...
  local out=$1
  shift
  # The command text is quoted for bash, which script is told to run it with.
  SHELL=$BASH script -qec "$(printf '%q ' "$@") </dev/null >/dev/null" /dev/null </dev/null >"$out" || true
}

title=$'\e]0;retitled\a'
export TAVORIN_DRIVE_D="${title}relative" COMSPEC=$'/no\e[2Jwhere' TAVORIN_DRIVE_C="$SCRATCH/drive"
on_pty "$SCRATCH/tavorin" "$TAVORIN"
unset TAVORIN_DRIVE_D COMSPEC
expect_equal "tavorin's warnings" "$(tr -d '\r' <"$SCRATCH/tavorin")" \
'tavorin: TAVORIN_DRIVE_D=\e]0;retitled\x07relative: not an absolute path; drive D: is not mapped
tavorin: COMSPEC=/no\e[2Jwhere: no such file; the commands cannot be started'

# The current drive's directory comes from the working directory: drive D's is the one taken.
export TAVORIN_DRIVE_D="$SCRATCH/drive" TAVORIN_CWD_D=$'\e[2J\\DL'
on_pty "$SCRATCH/cmd" "$BUILD_DIR/tavorin-cmd" /C dir
unset TAVORIN_DRIVE_D TAVORIN_CWD_D
expect_equal "tavorin-cmd's warning" "$(tr -d '\r' <"$SCRATCH/cmd")" \
"tavorin-cmd: TAVORIN_CWD_D=\\e[2J\\DL: not a path from the drive's root; drive D: stays at its root"

# The command line's words come from outside too.
on_pty "$SCRATCH/catalog" "$TAVORIN" catalog "--no-such$title" src target $'extra\e[2J'
expect_equal "tavorin catalog's usage error" "$(tr -d '\r' <"$SCRATCH/catalog")" \
'tavorin: catalog: unknown option --no-such\e]0;retitled\x07 (tavorin catalog --help lists the options)'

for file in "$SCRATCH/tavorin" "$SCRATCH/cmd" "$SCRATCH/catalog"; do
  if LC_ALL=C grep -q $'[\x1b\x07]' "$file"; then fail "a raw control byte reached the terminal ($file)"; fi
done
finish
