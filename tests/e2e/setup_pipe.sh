# The set-up dialogue in pipe mode: a missing target shows the invalid-path screen, waits for a
# key and asks again with FILES.BBS offered; an empty source ends with "Program aborted!".
source "$(dirname "$0")/lib.bash"

drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/home/me"
run() {  # keys -> final screen in $SCRATCH/screen, from a start below the drive's root
  status=0
  (cd "$drive/home/me" && printf "$1" | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err") ||
    status=$?
  expect_equal "exit status" "$?" 0
}

# Input ends while the invalid-path screen waits: the screen stays, with the error report
# below the prompt; its two line ends on row 24 scroll rows 1 to 24 up by two.
run 'c:\\src\rc:\\nope\rother.txt\ryy'
screen="$SCRATCH/screen"
expect_equal "25 lines" "$(wc -l <"$screen")" 25
expect_equal "source shown" "$(cells "$screen" 8 25 16)" "Source : C:\\SRC\\"
expect_equal "target shown" "$(cells "$screen" 9 25 17)" "Target : C:\\NOPE\\"
expect_equal "message" "$(cells "$screen" 11 18 40)" "Invalid source or target directory path."
expect_equal "prompt" "$(cells "$screen" 21 27 25)" "PRESS ANY KEY TO CONTINUE"
expect_equal "report" "$(cells "$screen" 23 1 51)" "Input past end of file in module TAVORIN at WaitKey"
expect_equal "status row kept" "$(cells "$screen" 25 26 29)" "Catalogues ZIP and ARJ files."

# A key continues: the questions again, FILES.BBS offered although OTHER.TXT was typed.
run 'c:\\src\rc:\\nope\rother.txt\ryyx'
expect_equal "title again" "$(cells "$screen" 2 31 17)" "TAVORIN-LEXA v3.0"
expect_equal "source question" "$(cells "$screen" 10 2 46)" "Source drive and path (example C:\\DOWNLOADS) :"
expect_equal "FILES.BBS offered" "$(cells "$screen" 14 7 42)" " create or press ENTER to use FILES.BBS : "
grep -q 'Input past end of file in module TAVORIN' "$screen" || fail "no error report at the end of input"
grep -q 'Hit any key' "$screen" && fail "'Hit any key' shown although input is a pipe"

# An empty source: "Program aborted!" in columns 31 to 46 of row 11, nothing written.
before=$(find "$drive" | sort)
run '\r'
expect_equal "aborted" "$(cells "$screen" 11 31 16)" "Program aborted!"
expect_equal "aborted row" "$(cells "$screen" 11 1 46)" "                              Program aborted!"
expect_equal "nothing written" "$(find "$drive" | sort)" "$before"
[[ -s "$SCRATCH/err" ]] && fail "standard error: $(cat "$SCRATCH/err")"

# Valid paths are accepted and catalogued: an empty directory (DIRTEMP does not count) ends on
# the no-files screen, with DIRTEMP gone again.
run 'c:\\src\r\r\ryy'
expect_equal "no files" "$(cells "$screen" 14 20 39)" "There are no files in directory: C:\\SRC"
expect_equal "nothing left in the source" "$(ls -A "$drive/src")" ""
finish
