# A folder with a UTF-8 host name, typed by its characters: from a terminal's UTF-8 keyboard (the
# console takes each key as its code page 437 character) and as code page 437 bytes from a pipe,
# the run catalogues that folder, held by its DOS name from then on.
source "$(dirname "$0")/lib.bash"
use_tmux

make_cafe_folder

expect_catalogued() {  # what screen-file
  local listing="$target_dir/FILES.BBS"
  if [[ ! -f "$listing" ]]; then
    fail "$1: no listing"
    sed 's/^/  | /' "$2" >&2
    return
  fi
  expect_equal "$1: the folder's file listed" "$(tr -d '\r' <"$listing")" "$cafe_entry"
  expect_equal "$1: closing line" "$(cells "$2" 12 23 35)" "Text file: FILES.BBS written to E:\\"
  rm -f "$target_dir"/*
}

# Pipe: each byte is a key; 130 is e acute in code page 437.
printf 'D:\\caf\202\rE:\\\r\rynx' |
  TAVORIN_DRIVE_D="$SCRATCH/drive" TAVORIN_DRIVE_E="$target_dir" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err"
expect_catalogued "pipe, code page 437 byte" "$SCRATCH/screen"
[[ -s "$SCRATCH/err" ]] && fail "pipe: standard error: $(cat "$SCRATCH/err")"

# Terminal: the user types the UTF-8 characters.
start_in_tmux run "env TERM=xterm-256color TAVORIN_DRIVE_D='$SCRATCH/drive' TAVORIN_DRIVE_E='$target_dir' '$TAVORIN'"
if wait_for run "Source drive and path"; then
  tmux_ send-keys -t run -l 'D:\café'
  tmux_ send-keys -t run Enter 'E:\' Enter Enter y n
  if wait_for run "PRESS V TO VIEW FILE LISTING"; then
    tmux_ capture-pane -p -t run >"$SCRATCH/processing"
    expect_equal "terminal: the source by its DOS name" "$(cells "$SCRATCH/processing" 9 46 10)" "D:\\CAF__~1"
    tmux_ send-keys -t run x
    wait_for run "EXITED 0" && tmux_ capture-pane -p -t run >"$SCRATCH/screen"
    expect_catalogued "terminal, UTF-8 keys" "$SCRATCH/screen"
  fi
fi
finish
