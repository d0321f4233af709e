# TAVORIN_FORMATS=all over a mixed collection made at test time: every format's archive under a
# name that may say otherwise, self-extractors over a DOS program, DESC.SDI; each gives its
# description. Without the setting the listing is what the run always wrote: only .ZIP and .ARJ,
# by name.
source "$(dirname "$0")/lib.bash"
export TZ=UTC
for tool in lha 7zz tar zip arj arc gcab python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

src="$SCRATCH/src" work="$SCRATCH/work"
mkdir -p "$src" "$work"
# stub FILE: a DOS program of 1500 bytes whose image ends where the archive begins.
stub() {
  python3 -c 'import sys
s = bytearray(b"\x90" * 1500); s[0:2] = b"MZ"; s[2] = 1500 % 512 & 255; s[3] = 1500 % 512 >> 8
s[4] = 3; s[5] = 0; s[6:0x1c] = bytes(0x1c - 6)
sys.stdout.buffer.write(bytes(s))' >"$1"
}
make() {  # NAME: the archive whose FILE_ID.DIZ says "Description of NAME"
  local name=$1
  (cd "$work" && rm -f ./* && printf 'Description of %s\r\n' "$name" >FILE_ID.DIZ
   case $name in
     GAME.LZH) lha a0o5 "$src/$name" FILE_ID.DIZ ;;
     AMIGA.LHA) lha a1o6 "$src/$name" FILE_ID.DIZ ;;
     LEVEL2.LZH) lha a2o7 "$src/$name" FILE_ID.DIZ ;;
     SETUP.EXE) lha a1o5 x.lzh FILE_ID.DIZ && stub "$src/$name" && cat x.lzh >>"$src/$name" ;;
     INSTALL.EXE) zip -q x.zip FILE_ID.DIZ && stub "$src/$name" && cat x.zip >>"$src/$name" &&
       zip -qA "$src/$name" ;;
     UNADJUST.EXE|UNADJUST.ZIP)  # offsets left counting from the archive: no zip -A
       zip -q x.zip FILE_ID.DIZ && stub "$src/$name" && cat x.zip >>"$src/$name" ;;
     ARJSFX.EXE) arj a x.arj FILE_ID.DIZ && stub "$src/$name" && cat x.arj >>"$src/$name" ;;
     REALLY.ZIP) lha a0o5 x.lzh FILE_ID.DIZ && mv x.lzh "$src/$name" ;;
     NEW.7Z) 7zz a -bd "$src/$name" FILE_ID.DIZ ;;
     SRC.TGZ) tar czf "$src/$name" FILE_ID.DIZ ;;
     SRC.TBZ) tar cjf "$src/$name" FILE_ID.DIZ ;;
     PLAIN.TAR) tar cf "$src/$name" FILE_ID.DIZ ;;
     SETUP.CAB) gcab -cz "$src/$name" FILE_ID.DIZ ;;
     OLD.ARC) arc a "$src/$name" FILE_ID.DIZ ;;
     SDI.ZIP) mv FILE_ID.DIZ DESC.SDI && zip -q "$src/$name" DESC.SDI ;;
     SDI.LZH) mv FILE_ID.DIZ desc.sdi && lha a0o5 "$src/$name" desc.sdi ;;
     PLAIN.ZIP) zip -q "$src/$name" FILE_ID.DIZ ;;
     PLAIN.ARJ) arj a "$src/$name" FILE_ID.DIZ ;;
   esac) >/dev/null 2>&1 || fail "could not make $1"
}
archives=(GAME.LZH AMIGA.LHA LEVEL2.LZH SETUP.EXE INSTALL.EXE UNADJUST.EXE UNADJUST.ZIP ARJSFX.EXE
  REALLY.ZIP NEW.7Z SRC.TGZ SRC.TBZ PLAIN.TAR SETUP.CAB OLD.ARC SDI.ZIP SDI.LZH PLAIN.ZIP PLAIN.ARJ)
for name in "${archives[@]}"; do make "$name"; done
# -lh2- and -lh3-, which no archiver here makes: an archiver's members of their time (the
# licence text that LICENSE.MIT holds) under the name FILE_ID.DIZ, their header CRC made again.
renamed() {  # FROM TO
  python3 - "$1" "$2" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.index(b'LICENSE.MIT')
data[at:at + 11] = b'FILE_ID.DIZ'
def crc16(bytes_):
    crc = 0
    for b in bytes_:
        crc ^= b
        for _ in range(8):
            crc = crc >> 1 ^ (0xA001 if crc & 1 else 0)
    return crc
size = data[0] | data[1] << 8
at, next_size = 26, data[24] | data[25] << 8
while next_size:
    if data[at] == 0:
        data[at + 1:at + 3] = bytes(2)
        crc = crc16(data[:size])
        data[at + 1:at + 3] = bytes([crc & 255, crc >> 8])
    at += next_size
    next_size = data[at - 2] | data[at - 1] << 8
open(sys.argv[2], 'wb').write(data)
EOF
}
data="$(dirname "$0")/../platform/archive/lzh/data"
old=(LH2.LZH LH3.LZH)
for name in "${old[@]}"; do renamed "$data/$name" "$src/$name" || fail "could not rename $name"; done
printf 'just text\r\n' >"$src/README.TXT"
stub "$src/PLAIN.EXE"

mkdir -p "$SCRATCH/all" "$SCRATCH/none" "$SCRATCH/only"
"$TAVORIN" catalog --quiet --formats all "$src" "$SCRATCH/all" || fail "the run with every format ended with $?"
listing=$(tr -d '\r' <"$SCRATCH/all/FILES.BBS")
for name in "${archives[@]}"; do
  line=$(grep -E "^$name " <<<"$listing" || true)
  [[ $line == *"Description of $name" ]] || fail "$name: $line"
done
for name in "${old[@]}"; do
  line=$(grep -E "^$name " <<<"$listing" || true)
  [[ $line == *"The MIT License (MIT)" ]] || fail "$name: $line"
done
for name in README.TXT PLAIN.EXE; do
  grep -qE "^$name .*No description available for this file\.$" <<<"$listing" || fail "$name is no archive"
done

# The environment variable is the option.
mkdir -p "$SCRATCH/env"
TAVORIN_FORMATS=all "$TAVORIN" catalog --quiet "$src" "$SCRATCH/env"
cmp -s "$SCRATCH/all/FILES.BBS" "$SCRATCH/env/FILES.BBS" || fail "TAVORIN_FORMATS=all differs from --formats all"

# The database's record of an archive names its format and its description's method.
if command -v sqlite3 >/dev/null; then
  mkdir -p "$SCRATCH/db"
  "$TAVORIN" catalog --quiet --formats all --database "$SCRATCH/db/catalogue.db" "$src" "$SCRATCH/db"
  expect_equal "formats and methods" "$(sqlite3 -batch "$SCRATCH/db/catalogue.db" \
    "SELECT dos_name || ' ' || format || ' ' || method FROM entries
     WHERE dos_name IN ('LH2.LZH', 'LH3.LZH', 'GAME.LZH', 'OLD.ARC') ORDER BY dos_name")" \
    "GAME.LZH LZH -lh0-
LH2.LZH LZH -lh2-
LH3.LZH LZH -lh3-
OLD.ARC ARC Stored"
fi

# Archives only keeps every archive found, and nothing else.
"$TAVORIN" catalog --quiet --formats all --archives-only "$src" "$SCRATCH/only"
expect_equal "archives only" "$(grep -cE '^[A-Z0-9]+\.[A-Z0-9]+ ' "$SCRATCH/only/FILES.BBS")" "$((${#archives[@]} + ${#old[@]}))"

# Without the setting (or with another value), only .ZIP and .ARJ by name, as always.
TAVORIN_FORMATS=some "$TAVORIN" catalog --quiet "$src" "$SCRATCH/none"
listing=$(tr -d '\r' <"$SCRATCH/none/FILES.BBS")
for name in GAME.LZH SETUP.EXE NEW.7Z SRC.TGZ OLD.ARC SDI.ZIP UNADJUST.ZIP LH2.LZH LH3.LZH; do
  grep -qE "^$name .*No description available for this file\.$" <<<"$listing" || fail "$name without the setting"
done
grep -qE "^PLAIN.ZIP .*Description of PLAIN.ZIP$" <<<"$listing" || fail "PLAIN.ZIP without the setting"
grep -qE "^REALLY.ZIP .*No description available" <<<"$listing" || fail "REALLY.ZIP without the setting"

# Compressed RAR, which no tool here makes: a real archive's member (RAR 2.9, PPMd, holding "test
# text document") named FILE_ID.DIZ in its header, under a name that says nothing of RAR and as a
# self-extractor; a real RAR 2.0 archive's compressed member (holding "foo") and two real RAR 1.5
# ones (holding "foooo", and a C# source), which the program's own decoders read; the second
# member of a real solid RAR 2.9 archive (lines "000" to "511"), which the library refuses and the
# program's own decoder reads; the second member of a real solid RAR 2.9 PPMd archive (holding
# "1"), a PPMd block that goes on with the first member's model.
rars="$(dirname "$0")/../platform/archive/libarchive/rar_archives"
mkdir -p "$SCRATCH/rsrc" "$SCRATCH/rout"
stub "$SCRATCH/rsrc/RARSFX.EXE"
python3 - "$rars" "$SCRATCH/rsrc" <<'EOF'
import struct, sys, zlib
rars, out = sys.argv[1:]
def renamed(data, old, new):  # the RAR 1.5-4 file header named old, named new, its CRC anew
    at = 7
    while at + 7 <= len(data):
        kind, flags, size = data[at + 2], *struct.unpack_from('<HH', data, at + 3)
        add = struct.unpack_from('<I', data, at + 7)[0] if flags & 0x8000 else 0
        n = struct.unpack_from('<H', data, at + 26)[0] if kind == 0x74 else 0
        if kind == 0x74 and data[at + 32:at + 32 + n] == old:
            h = bytearray(data[at:at + 32]) + new + data[at + 32 + n:at + size]
            struct.pack_into('<H', h, 5, len(h))
            struct.pack_into('<H', h, 26, len(new))
            struct.pack_into('<H', h, 0, zlib.crc32(h[2:]) & 0xFFFF)
            return data[:at] + bytes(h) + data[at + size:]
        at += size + add
    sys.exit('no member ' + old.decode())
ppmd = renamed(open(rars + '/test_read_format_rar_compress_best.rar', 'rb').read(),
               b'testdir\\test.txt', b'FILE_ID.DIZ')
open(out + '/PACKED.DAT', 'wb').write(ppmd)
open(out + '/RARSFX.EXE', 'ab').write(ppmd)
old = renamed(open(rars + '/rar2-unix-owner.rar', 'rb').read(), b'file.txt', b'FILE_ID.DIZ')
open(out + '/OLD20.RAR', 'wb').write(old)
solid = renamed(open(rars + '/rar3-solid.rar', 'rb').read(), b'stest2.txt', b'FILE_ID.DIZ')
open(out + '/SOLID29.RAR', 'wb').write(solid)
ppmd = renamed(open(rars + '/unicode.rar', 'rb').read(),
               '\U0001d400\U0001d401\U0001d401\U0001d402.txt'.encode(), b'FILE_ID.DIZ')
open(out + '/PPMDSOL.RAR', 'wb').write(ppmd)
older = renamed(open(rars + '/rar15-comment.rar', 'rb').read(), b'FILE1.TXT', b'FILE_ID.DIZ')
open(out + '/OLD15.RAR', 'wb').write(older)
source = renamed(open(rars + '/Rar15.rar', 'rb').read(), b'TECT.TXT', b'FILE_ID.DIZ')
open(out + '/SOURCE15.RAR', 'wb').write(source)
EOF
"$TAVORIN" catalog --quiet --formats all "$SCRATCH/rsrc" "$SCRATCH/rout" || true
listing=$(tr -d '\r' <"$SCRATCH/rout/FILES.BBS")
for name in PACKED.DAT RARSFX.EXE; do
  grep -qE "^$name .*test text document$" <<<"$listing" || fail "$name: $(grep "^$name" <<<"$listing")"
done
grep -qE "^OLD20.RAR .* foo$" <<<"$listing" || fail "OLD20.RAR: $(grep "^OLD20" <<<"$listing")"
grep -qE "^SOLID29.RAR .* 000$" <<<"$listing" || fail "SOLID29.RAR: $(grep "^SOLID29" <<<"$listing")"
grep -qE "^PPMDSOL.RAR .* 1$" <<<"$listing" || fail "PPMDSOL.RAR: $(grep "^PPMDSOL" <<<"$listing")"
grep -qE "^OLD15.RAR .* foooo$" <<<"$listing" || fail "OLD15.RAR: $(grep "^OLD15" <<<"$listing")"
grep -qE "^SOURCE15.RAR .* using System;$" <<<"$listing" ||
  fail "SOURCE15.RAR: $(grep -A2 "^SOURCE15" <<<"$listing")"
finish
