# Two details of the text the program reads and the listing it has DIR write, in the real
# programs: a NUL inside a line-end pair is dropped before the line rules apply (CR NUL LF is one
# line end; LF NUL CR keeps its CR as text), and DIR's total of bytes ends in column 32.
source "$(dirname "$0")/lib.bash"
command -v zip >/dev/null || { echo "zip is not installed: skipped"; exit 77; }

export TZ=UTC
drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out" "$SCRATCH/diz"
printf 'one\r\0\ntwo\n\0\rthree\r\n' >"$SCRATCH/diz/FILE_ID.DIZ"
(cd "$SCRATCH/diz" && zip -q -X "$drive/src/NULS.ZIP" FILE_ID.DIZ)
printf 'x' >"$drive/src/A.TXT"
touch -d '1995-03-15 10:23' "$drive/src/"*

(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\rynx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen")
listing="$drive/out/FILES.BBS"
# The NULS.ZIP entry: "one" ends at CR NUL LF; "two" LF NUL CR "three" is one line with its LF
# and its CR kept, ended by the last CR LF.
size=$(stat -c %s "$drive/src/NULS.ZIP")
expected_entry=$(printf 'NULS.ZIP%*s%s 03-15-95  one\r\n%33stwo\n\rthree\r\n' $((22 - 8 - ${#size})) "" "$size" "" | od -c)
actual_entry=$(sed -n '/^NULS.ZIP/,$p' "$listing" | od -c)
expect_equal "CR NUL LF ends a line, LF NUL CR keeps its CR" "$actual_entry" "$expected_entry"

# DIR through the command processor as a program of its own, as a COMSPEC child runs it.
TAVORIN_DRIVE_C="$drive" "$BUILD_DIR/tavorin-cmd" /C "DIR C:\\SRC" >"$SCRATCH/dir"
total=$(grep -a 'file(s)' "$SCRATCH/dir" | tr -d '\r')
expect_equal "the total line" "$total" "$(printf '%9s file(s) %14s bytes' 2 "$(printf "%'d" $((size + 1)))")"
expect_equal "the total ends in column 32" "$(( ${#total} - 6 ))" "32"
finish
