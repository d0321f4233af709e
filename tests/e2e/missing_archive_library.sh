# libzip, liblzma and libarchive are opened when first needed: with one unreadable (an empty file
# bind-mounted over it in a mount namespace of the test's own), a catalogue and the interactive
# program whose settings can use it stop before any work, saying which library and which
# package, with exit status 1 and the target untouched. libarchive serves only the formats
# setting: without it a default catalogue writes its listing as ever. A search and --version,
# which read no archive, work as before; tavorin-cmd opens a library at its first call.
source "$(dirname "$0")/lib.bash"
samples="$(dirname "$0")/../../samples"

need_private_mounts

export TZ=UTC
database="$SCRATCH/catalogue.db"
mkdir -p "$SCRATCH/out" "$SCRATCH/empty-target" "$SCRATCH/default-target"
: >"$SCRATCH/not-a-library"
"$TAVORIN" catalog --database "$database" "$samples/collection" "$SCRATCH/out" >/dev/null 2>&1 ||
  fail "the catalogue with every library there"
"$TAVORIN" search --database "$database" music >"$SCRATCH/found" 2>&1 || fail "the search"

# in_namespace_without SONAME COMMAND...: runs the command with the library the loader finds
# for SONAME replaced by an empty file; its output in $out, its standard error in $err.
out="$SCRATCH/stdout"
err="$SCRATCH/stderr"
in_namespace_without() {
  local soname=$1 path
  shift
  # The 64-bit one where a system holds others too; awk reads to the end, since a reader that
  # stopped early would end the script by ldconfig's SIGPIPE.
  path=$(ldconfig -p | awk -v name="$soname" '$1 == name {
    if (!any) any = $NF; if (/x86-64/ && !wide) wide = $NF } END {print wide ? wide : any}')
  [[ -n $path ]] || { fail "$soname: not found by ldconfig"; return; }
  status=0
  "${private_mounts[@]}" bash -c 'mount --bind "$0" "$1" && shift && exec "$@"' \
    "$SCRATCH/not-a-library" "$path" "$@" </dev/null >"$out" 2>"$err" || status=$?
}

for library in libzip liblzma libarchive; do
  soname=$(grep -ao -m 1 "$library\.so\.[0-9]*" "$TAVORIN" || true)
  soname=${soname%%$'\n'*}  # not piped into head, whose early exit would end the script
  [[ -n $soname ]] || { fail "$library: no SONAME in the program"; continue; }
  # What a run needs it for: libarchive only the formats setting's.
  needing=()
  [[ $library == libarchive ]] && needing=(--formats all)

  if [[ $library == libarchive ]]; then
    in_namespace_without "$soname" "$TAVORIN" catalog "$samples/collection" "$SCRATCH/default-target"
    expect_equal "$library missing: a default catalog's exit status" "$status" 0
    cmp -s "$SCRATCH/default-target/FILES.BBS" "$SCRATCH/out/FILES.BBS" ||
      fail "$library missing: a default catalog's listing differs from the one with every library"
    ! grep -q "$soname" "$err" || fail "$library missing: a default catalog named it: $(cat "$err")"
    # No terminal here: the interactive program goes as far as asking for one.
    in_namespace_without "$soname" "$TAVORIN"
    ! grep -q "$soname" "$err" || fail "$library missing: the default interactive program named it"
  fi

  in_namespace_without "$soname" "$TAVORIN" catalog "${needing[@]}" "$samples/collection" "$SCRATCH/empty-target"
  expect_equal "$library missing: catalog ${needing[*]}'s exit status" "$status" 1
  grep -qE "^tavorin: $soname cannot be loaded \(.*\): install the package $library[0-9a-z.-]*\$" "$err" ||
    fail "$library missing: catalog's message: $(cat "$err")"
  expect_equal "$library missing: the target" "$(ls -A "$SCRATCH/empty-target")" ""

  formats=()
  [[ $library == libarchive ]] && formats=(TAVORIN_FORMATS=all)
  in_namespace_without "$soname" env "${formats[@]}" "$TAVORIN"
  expect_equal "$library missing: the interactive program's exit status" "$status" 1
  grep -q "^tavorin: $soname cannot be loaded" "$err" || fail "$library missing: interactive message"
  [[ ! -s $out ]] || fail "$library missing: the interactive program drew a screen"

  in_namespace_without "$soname" "$TAVORIN" search --database "$database" music
  expect_equal "$library missing: search's exit status" "$status" 0
  cmp -s "$out" "$SCRATCH/found" || fail "$library missing: the search found something else"
  [[ ! -s $err ]] || fail "$library missing: search's standard error: $(cat "$err")"

  in_namespace_without "$soname" "$TAVORIN" --version
  expect_equal "$library missing: --version's exit status" "$status" 0
done

# tavorin-cmd opens libzip at the first archive it reads: a DIR needs none, a PKUNZIP without it
# stops naming the package, before its member is written.
zip_soname=$(grep -ao -m 1 "libzip\.so\.[0-9]*" "$TAVORIN" || true)
zip_soname=${zip_soname%%$'\n'*}
mkdir -p "$SCRATCH/cmd-target"
processor=(env TAVORIN_DRIVE_D="$(cd "$samples/collection" && pwd)" TAVORIN_DRIVE_E="$SCRATCH/cmd-target"
  "$BUILD_DIR/tavorin-cmd" /C)
in_namespace_without "$zip_soname" "${processor[@]}" dir 'D:\'
expect_equal "libzip missing: tavorin-cmd DIR's exit status" "$status" 0
grep -q "ANSIART" "$out" || fail "libzip missing: tavorin-cmd DIR listed: $(cat "$out")"
in_namespace_without "$zip_soname" "${processor[@]}" pkunzip 'D:\ANSIART.ZIP' FILE_ID.DIZ 'E:\'
expect_equal "libzip missing: tavorin-cmd PKUNZIP's exit status" "$status" 1
grep -qE "^tavorin-cmd: $zip_soname cannot be loaded \(.*\): install the package libzip" "$err" ||
  fail "libzip missing: tavorin-cmd's message: $(cat "$err")"
expect_equal "libzip missing: tavorin-cmd's target" "$(ls -A "$SCRATCH/cmd-target")" ""

finish
