# List names the run cannot use are refused as a bad path is, before anything is written: the
# invalid-path screen names the list and says why, and a key starts the questions again with
# FILES.BBS offered. Names that work are taken as before, their older listing kept.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
mkdir -p "$drive/src"
printf 'plain text\r\n' >"$drive/src/README.TXT"
touch -d "2024-03-05 10:00" "$drive/src/README.TXT"
# A target as a user leaves it: an older listing, a description, files named like the first
# word of a name with a blank.
fill_target() {
  rm -rf "$drive/tgt"
  mkdir -p "$drive/tgt"
  printf 'older listing\r\n' >"$drive/tgt/FILES.BBS"
  printf 'diz of user\r\n' >"$drive/tgt/file_id.diz"
  printf 'older diz of user\r\n' >"$drive/tgt/file_id.old"
  printf "someone else's file\n" >"$drive/tgt/MY"
  printf 'precious\n' >"$drive/tgt/ABC.OLD"
}
snapshot() { (cd "$drive" && find . -type f -exec md5sum {} + | sort -k2); }
run() {  # keys [exit status expected, 0 unless told]
  status=0
  (cd "$drive" && printf "$1" | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
  expect_equal "exit status" "$status" "${2:-0}"
}

notOneName="A list name is one DOS name: up to 8 characters, a dot, up to 3."
while IFS='|' read -r name shown why; do
  fill_target
  before=$(snapshot)
  run "C:\\\\SRC\rC:\\\\TGT\r$name\ryy" 3
  # Input ends while the screen waits: its two line ends on row 24 scroll it up by two rows.
  expect_equal "$name: source" "$(cells "$screen" 8 25 16)" "Source : C:\\SRC\\"
  expect_equal "$name: target" "$(cells "$screen" 9 25 16)" "Target : C:\\TGT\\"
  expect_equal "$name: list" "$(cells "$screen" 10 25 30)" "$(printf '%-30s' "List   : $shown")"
  expect_equal "$name: message" "$(cells "$screen" 11 25 31)" "Invalid file name for the list."
  expect_equal "$name: reason" "$(sed -n 13p "$screen" | sed 's/^ *//')" "${why//@/$shown}"
  expect_equal "$name: prompt" "$(cells "$screen" 21 27 25)" "PRESS ANY KEY TO CONTINUE"
  expect_equal "$name: nothing changed" "$(snapshot)" "$before"
  reason=${why//@/$shown}
  named=$shown
  [[ $name == *' '* ]] && named="\"${name//\"/}\"" && named=${named^^}
  expect_equal "$name: the reason on standard error" "$(cat "$SCRATCH/err")" \
    "tavorin: $named: refused as the list name: ${reason%.}"
done <<EOF_NAMES
FILE_ID.OLD|FILE_ID.OLD|@ is a file the program makes there itself.
file_id.diz|FILE_ID.DIZ|@ is a file the program makes there itself.
dirtemp|DIRTEMP|@ is a file the program makes there itself.
DirTemp.|DIRTEMP.|@ is a file the program makes there itself.
abc.old|ABC.OLD|The older list would be kept as @, its own name.
FILES.OLD|FILES.OLD|The older list would be kept as @, its own name.
file_id.txt|FILE_ID.TXT|The older list would be kept as FILE_ID.OLD, a file the program makes.
abcdefg.x|ABCDEFG.X|The older list would be kept as ABCDEFOLD, no DOS name.
my list|MY LIST|$notOneName
"files.bbs "|FILES.BBS|$notOneName
abcdefghijk|ABCDEFGHIJK|$notOneName
a.b.c|A.B.C|$notOneName
..\\\\X.TXT|..\\X.TXT|$notOneName
NUL|NUL|@ is a device, not a file.
prn.txt|PRN.TXT|@ is a device, not a file.
CON|CON|@ is a device, not a file.
EOF_NAMES

# A key goes on: FILES.BBS is offered again, and a name that works is then taken.
fill_target
run 'C:\\SRC\rC:\\TGT\rmy list\ryy C:\\SRC\rC:\\TGT\rlist.txt\ryyx'
expect_equal "after a refusal: closing line" "$(cells "$screen" 12 22 37)" "Text file: LIST.TXT written to C:\\TGT"
[[ -f "$drive/tgt/LIST.TXT" ]] || fail "after a refusal: no listing"
if [[ -e "$drive/tgt/MY LIST" ]]; then fail "after a refusal: the refused name was created"; fi

# Names that work, typed in either case: the listing, and on the second run the older one kept
# under its backup name, with the user's description moved to file_id.old as before. A name of
# 12 characters is passed over by the question, which keeps FILES.BBS.
while read -r name listing backup; do
  fill_target
  rm "$drive/tgt/FILES.BBS"
  for pass in 1 2; do
    run "C:\\\\SRC\rC:\\\\TGT\r$name\rynx"
    expect_equal "$name, run $pass: closing line" "$(grep -o 'Text file: .*' "$screen")" \
      "Text file: $listing written to C:\\TGT"
  done
  expect_equal "$name: the listing" "$(cat "$drive/tgt/${listing%.}")" \
    "$(printf 'README.TXT          12 03-05-24  No description available for this file.\r')"
  [[ -f "$drive/tgt/$backup" ]] || fail "$name: no backup $backup"
  expect_equal "$name: the user's description kept" "$(cat "$drive/tgt/file_id.old")" "$(printf 'diz of user\r')"
done <<EOF_NAMES
FILES.BBS FILES.BBS FILES.OLD
files.bbs FILES.BBS FILES.OLD
allfiles.txt FILES.BBS FILES.OLD
mylist.txt MYLIST.TXT MYLIST.OLD
files. FILES. FILOLD
FILES FILES FIOLD
EOF_NAMES
finish
