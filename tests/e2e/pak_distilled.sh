# PAK archives under TAVORIN_FORMATS=all: a distilled (method 11) FILE_ID.DIZ gives its
# description; PAK's records after the end header (remarks, folders) are read as records: an
# archive remark never becomes the description, and a FILE_ID.DIZ that a folder record puts in a
# folder is not at the root. The archives were made by the tests' own encoder of the method.
source "$(dirname "$0")/lib.bash"
export TZ=UTC
command -v python3 >/dev/null || { echo "python3 is not installed: skipped"; exit 77; }

src="$SCRATCH/src"
mkdir -p "$src"
unhex() { python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))' >"$1"; }
# README.TXT and FILE_ID.DIZ, both distilled; an archive remark and one for FILE_ID.DIZ.
unhex "$src/TOOLS.PAK" <<'HEX'
1a0b524541444d452e5458540000002f000000215a000077481f0000001e000902101030c004ce1f410a18103ab40812
040b12284492e451a50f0c8334a05801c0011ef1ec26ea91b076fe2b1a0b46494c455f49442e44495a00007500000021
5a0000e6ca5c0000004000090210bc22c0ca4013370a203070f08854a9541228c0926501039b3670e27060e1010c0813
2248e8613489120a15a1469942e5c2068c593268acca0534282d1c3a7814459a5409000db11061549f7b752bf59e2652
b207d03683ede5aa3b2e4cc0fe3efea10b7bceeb98241d3e96e612cefe091a00fe01000028000000416e206172636869
76652072656d61726b2c206e6576657220746865206465736372697074696f6efe0102001c0000005468652064657363
72697074696f6e2773206f776e2072656d61726bfe00
HEX
# FILE_ID.DIZ, distilled, and a folder record that puts it in DOCS\.
unhex "$src/INFOLDER.PAK" <<'HEX'
1a0b46494c455f49442e44495a000075000000215a0000e6ca5c0000004000090210bc22c0ca4013370a203070f08854
a9541228c0926501039b3670e27060e1010c08132248e8613489120a15a1469942e5c2068c593268acca0534282d1c3a
7814459a5409000db11061549f7b752bf59e2652b207d03683ede5aa3b2e4cc0fe3efea10b7bceeb98241d3e96e612ce
fe091a00fe02010005000000444f43535cfe00
HEX
# README.TXT alone, and an archive remark that names FILE_ID.DIZ.
unhex "$src/REMARK.PAK" <<'HEX'
1a0b524541444d452e5458540000002f000000215a000077481f0000001e000902101030c004ce1f410a18103ab40812
040b12284492e451a50f0c8334a05801c0011ef1ec26ea91b076fe2b1a00fe0100001e00000046494c455f49442e4449
5a3a20616e20617263686976652072656d61726bfe00
HEX

mkdir -p "$SCRATCH/all" "$SCRATCH/damaged"
TAVORIN_FORMATS=all "$TAVORIN" catalog --quiet "$src" "$SCRATCH/all" || fail "the run ended with $?"
listing=$(tr -d '\r' <"$SCRATCH/all/FILES.BBS")
grep -qE '^TOOLS\.PAK .*TOOLS 1\.0 - distilled tools for the sysop:' <<<"$listing" ||
  fail "TOOLS.PAK: $(grep TOOLS <<<"$listing")"
grep -q 'tools to sort, tools to pack, tools to list\.' <<<"$listing" ||
  fail "the description's second line"
grep -q 'remark' <<<"$listing" && fail "a remark in the listing"
for name in INFOLDER.PAK REMARK.PAK; do
  grep -qE "^$name .*No description available for this file\.$" <<<"$listing" ||
    fail "$name: $(grep "$name" <<<"$listing")"
done

# Cut and damaged copies: one cut or damaged in FILE_ID.DIZ's header or data gives no
# description, one cut in the records after the end header or damaged in README.TXT still gives
# it (FILE_ID.DIZ's header starts at 76, its data at 105 and ends at 222).
for cut in 40 90 120 200 250; do head -c "$cut" "$src/TOOLS.PAK" >"$src/CUT$cut.PAK"; done
python3 - "$src" <<'PY'
import sys
data = bytearray(open(sys.argv[1] + "/TOOLS.PAK", "rb").read())
for at in (70, 130, 150, 170, 190):
    damaged = bytearray(data)
    damaged[at] ^= 0x5A
    open(sys.argv[1] + "/BAD%d.PAK" % at, "wb").write(damaged)
PY
"$TAVORIN" catalog --quiet --formats all "$src" "$SCRATCH/damaged" ||
  fail "the run over damaged copies ended with $?"
listing=$(tr -d '\r' <"$SCRATCH/damaged/FILES.BBS")
for name in CUT40 CUT90 CUT120 CUT200 BAD130 BAD150 BAD170 BAD190; do
  grep -qE "^$name\.PAK .*No description available for this file\.$" <<<"$listing" ||
    fail "$name.PAK: $(grep "^$name" <<<"$listing")"
done
for name in CUT250 BAD70 TOOLS; do
  grep -qE "^$name\.PAK .*TOOLS 1\.0 - distilled tools for the sysop:$" <<<"$listing" ||
    fail "$name.PAK: $(grep "^$name" <<<"$listing")"
done
finish
