# A description written on Linux (line feeds only): by default a lone line feed is text, so its
# further lines start in the listing's first column; with TAVORIN_LINE_ENDS=lf each line feed ends
# a description line and every further line gets its indent, as a CR LF file gives.
source "$(dirname "$0")/lib.bash"
command -v zip >/dev/null || { echo "zip is not installed: skipped"; exit 77; }

export TZ=UTC
drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out" "$SCRATCH/diz"
printf 'Line one\nLine two\n\nLine four\n' >"$SCRATCH/diz/FILE_ID.DIZ"
(cd "$SCRATCH/diz" && zip -q -X "$drive/src/UNIXDIZ.ZIP" FILE_ID.DIZ)
touch -d '1995-03-15 10:23' "$drive/src/UNIXDIZ.ZIP"
size=$(stat -c %s "$drive/src/UNIXDIZ.ZIP")
head=$(printf 'UNIXDIZ.ZIP%*s%s 03-15-95  ' $((22 - 11 - ${#size})) "" "$size")

entry() {  # the listing's UNIXDIZ.ZIP entry, as od -c
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\rynx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen")
  sed -n '/^UNIXDIZ.ZIP/,$p' "$drive/out/FILES.BBS" | od -c
  rm -f "$drive/out/"*
}
expect_equal "by default a lone line feed is text" "$(entry)" \
  "$(printf '%sLine one\nLine two\n\nLine four\n\r\n' "$head" | od -c)"
expect_equal "TAVORIN_LINE_ENDS=lf: each line feed ends a line" "$(TAVORIN_LINE_ENDS=lf entry)" \
  "$(printf '%sLine one\r\n%33sLine two\r\n%33s\r\n%33sLine four\r\n' "$head" "" "" "" | od -c)"
finish
