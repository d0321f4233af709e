# In a locale whose character set is Latin-1 (made with localedef into a folder of the test's
# own), the keys are read in that set, as the screens are drawn in it: the folder "café" (a UTF-8
# host name) typed with Latin-1's byte for e acute is echoed in Latin-1 and catalogued. Driven
# through a pty with script, the keys written as the screens ask for them.
source "$(dirname "$0")/lib.bash"
command -v script >/dev/null || { echo "script is not installed: skipped"; exit 77; }
locales="$SCRATCH/locales"
mkdir -p "$locales"
if ! localedef -i fr_FR -f ISO-8859-1 "$locales/fr_FR.ISO-8859-1" >/dev/null 2>&1; then
  echo "localedef cannot make a Latin-1 locale (the locales package's sources): skipped"
  exit 77
fi
[[ $(LOCPATH="$locales" LC_ALL=fr_FR.ISO-8859-1 locale charmap 2>/dev/null) == ISO-8859-1 ]] ||
  { echo "the Latin-1 locale made is not taken: skipped"; exit 77; }

make_cafe_folder

typescript="$SCRATCH/typescript"
mkfifo "$SCRATCH/keys"
script -qfc "env LOCPATH='$locales' LC_ALL=fr_FR.ISO-8859-1 TERM=xterm TAVORIN_DRIVE_D='$SCRATCH/drive' TAVORIN_DRIVE_E='$target_dir' '$TAVORIN'" \
  "$typescript" <"$SCRATCH/keys" >/dev/null &
program=$!
exec 3>"$SCRATCH/keys"
shown() {  # text: waits up to 10 s for the screens to have shown it
  for _ in $(seq 1 100); do
    grep -qa "$1" "$typescript" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "never shown: $1"
  return 1
}
if shown "Source drive and path"; then
  printf 'D:\\caf\xe9\r' >&3
  shown "Target drive and path" && printf 'E:\\\r\ryn' >&3
  shown "PRESS V TO VIEW FILE LISTING" && printf 'x' >&3
fi
exec 3>&-
# A run that went astray waits for keys that never come: it is ended.
for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
  fail "the run did not end"
  kill "$program"
fi
wait "$program" || true
grep -qa $'D:\\\\caf\xe9' "$typescript" || fail "the typed name is not echoed in Latin-1"
expect_equal "the folder typed in Latin-1 is catalogued" "$(tr -d '\r' <"$target_dir/FILES.BBS" 2>/dev/null)" \
  "$cafe_entry"
finish
