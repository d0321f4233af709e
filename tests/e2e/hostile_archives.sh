# Archives made to hold a reader in a loop or to have it do far more work than any description
# needs, among sound ones, in whole runs with and without TAVORIN_FORMATS=all: each hostile
# archive's entry is listed without a description, as a damaged one is, and the run goes on to
# the end of the folder and ends in a moment.
source "$(dirname "$0")/lib.bash"
export TZ=UTC
for tool in python3 zip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

src="$SCRATCH/src"
mkdir -p "$src" "$SCRATCH/all" "$SCRATCH/zip" "$SCRATCH/work"
rars="$(dirname "$0")/../platform/archive/libarchive/rar_archives"
python3 - "$rars" "$src" <<'PY'
import bz2, shutil, struct, sys, tarfile
rars, src = sys.argv[1:]

def member(name, body):
    info = tarfile.TarInfo(name)
    info.size = len(body)
    return info.tobuf(format=tarfile.USTAR_FORMAT) + body + bytes(-len(body) % 512)

# 320 MiB of empty members in a few KB of bzip2, FILE_ID.DIZ after them.
part = bz2.compress(member('E', b'') * 8192)
tail = bz2.compress(member('FILE_ID.DIZ', b'Deep inside\r\n') + bytes(1024))
open(src + '/BOMB.TBZ', 'wb').write(part * 80 + tail)

# libarchive's crafted RAR 5 archives. The one whose name size has the library ask malloc for
# 2^52 bytes comes first: the errno of that refusal must not end the run at the next one, whose
# names are not UTF-8.
shutil.copy(rars + '/rar5-huge-name-size.rar', src + '/A1.RAR')
shutil.copy(rars + '/test_read_format_rar5_bad_window_sz_in_mltarc_file.rar', src + '/A2.RAR')
shutil.copy(rars + '/test_read_format_rar5_dirdata.rar', src + '/A3.RAR')
# Its crafted RAR archives of PPMd blocks, which made other readers use freed memory.
shutil.copy(rars + '/test_read_format_rar_ppmd_use_after_free.rar', src + '/B1.RAR')
shutil.copy(rars + '/test_read_format_rar_ppmd_use_after_free2.rar', src + '/B2.RAR')

# Shrink (method 1): a FILE_ID.DIZ of 4 MB of partial clears (code 256, then 2, 9 bits each).
def shrunk_zip(packed, size):
    name = b'FILE_ID.DIZ'
    local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 10, 0, 1, 0, 0, 0, len(packed), size,
                        len(name), 0) + name
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 10, 10, 0, 1, 0, 0, 0, len(packed),
                          size, len(name), 0, 0, 0, 0, 0, 0) + name
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(packed), 0)
    return local + packed + central + end
clear = 256 | 2 << 9  # 18 bits; four of them make 9 bytes
packed = (clear | clear << 18 | clear << 36 | clear << 54).to_bytes(9, 'little') * 460000
for n in (1, 2, 3):
    open(src + '/CLEARS%d.ZIP' % n, 'wb').write(shrunk_zip(packed, 1 << 20))
PY
(cd "$SCRATCH/work" && printf 'Sound\r\n' >FILE_ID.DIZ && zip -q "$src/SOUND.ZIP" FILE_ID.DIZ) ||
  fail "could not make SOUND.ZIP"

run() {  # target, then the options
  local target=$1
  shift
  status=0
  timeout 20 "$TAVORIN" catalog --quiet "$@" "$src" "$target" 2>"$target.err" || status=$?
}

run "$SCRATCH/all" --formats all
expect_equal "every format: exit status" "$status" 0
expect_equal "every format: standard error" "$(cat "$SCRATCH/all.err")" ""
listing=$(tr -d '\r' <"$SCRATCH/all/FILES.BBS")
for name in BOMB.TBZ A1.RAR A2.RAR A3.RAR B1.RAR B2.RAR CLEARS1.ZIP CLEARS2.ZIP CLEARS3.ZIP; do
  grep -qE "^$name .*No description available for this file\.$" <<<"$listing" ||
    fail "$name: $(grep "^$name" <<<"$listing")"
done
grep -qE "^SOUND.ZIP .* Sound$" <<<"$listing" || fail "SOUND.ZIP: $(grep "^SOUND" <<<"$listing")"

# The default run reads the ZIP archives alone, Shrink as ever.
run "$SCRATCH/zip"
expect_equal "ZIP and ARJ: exit status" "$status" 0
listing=$(tr -d '\r' <"$SCRATCH/zip/FILES.BBS")
for name in CLEARS1.ZIP CLEARS2.ZIP CLEARS3.ZIP; do
  grep -qE "^$name .*No description available for this file\.$" <<<"$listing" || fail "$name without the setting"
done
grep -qE "^SOUND.ZIP .* Sound$" <<<"$listing" || fail "SOUND.ZIP without the setting"
finish
