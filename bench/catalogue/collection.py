"""The benchmark's collection: a pool of distinct archives made once with the real archivers,
then laid out under many names. Making 50,000 archives one archiver run at a time would take
longer than the runs they are made for, so a few hundred are made and linked (or copied)."""

import json
import os
import random
import shutil
import subprocess
import zipfile
from pathlib import Path

POOL_VERSION = 1

# The ZIP methods the program's engine decodes and today's tools still write; Shrink, Reduce
# and Implode come only from old DOS tools and are left out.
ZIP_METHODS = [
    ("stored", ["zip", "-q", "-0"], 0),
    ("deflate1", ["zip", "-q", "-1"], 8),
    ("deflate9", ["zip", "-q", "-9"], 8),
    ("deflate64", ["7zz", "a", "-bd", "-tzip", "-mm=Deflate64"], 9),
    ("bzip2", ["7zz", "a", "-bd", "-tzip", "-mm=BZip2"], 12),
    ("lzma", ["7zz", "a", "-bd", "-tzip", "-mm=LZMA"], 14),
]
ARJ_METHODS = [(f"arj-m{m}", ["arj", "a", "-y", f"-m{m}"], m) for m in range(1, 5)]
PLAIN_EXTENSIONS = ["txt", "doc", "exe", "gif", "nfo"]
REQUIRED_TOOLS = ["zip", "7zz", "arj"]

WORDS = ("the game shareware registered version levels episode sound blaster support "
         "adventure arcade puzzle utility file manager editor bbs door ansi graphics modem "
         "terminal upload download archive fast small new improved fixed bugs vga ega "
         "joystick keyboard mouse player music demo scene release trainer cheat tool").split()
TITLES = ["Some Long Name", "Commander Keen Episode", "Space Pinball Deluxe",
          "Terminal Emulator Pro", "Super Sound Blaster Demo", "BBS Door Game Pack",
          "ANSI Art Collection", "Modem Setup Helper"]
SHORT_STEMS = ["kee", "dom", "wlf", "duk", "jaz", "cmd", "pkz", "bbs", "ans", "mod"]


def _diz(rng, tag):
    """A description of a few CR LF lines no wider than 45 characters; the frame line makes
    it compress, so that a method asked for is the method written."""
    lines = [f"{tag} v{rng.randint(1, 9)}.{rng.randint(0, 99):02d} - {rng.choice(WORDS)} {rng.choice(WORDS)}"]
    lines.append("-=" * 22 + "-")
    for _ in range(rng.randint(2, 6)):
        text = ""
        while len(text) < 30:
            text += rng.choice(WORDS) + " "
        lines.append(text.strip()[:45])
    lines.append("-=" * 22 + "-")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def _member(rng):
    """The archive's other member: a text or a half-compressible binary of 1 to 16 KB."""
    size = rng.randint(1024, 16384)
    if rng.random() < 0.5:
        out = []
        while sum(len(w) + 1 for w in out) < size:
            out.append(rng.choice(WORDS))
        return "README.TXT", " ".join(out).encode("ascii")[:size]
    block = bytes(rng.getrandbits(8) for _ in range(256))
    return "PROGRAM.EXE", (block + bytes(256)) * (size // 512 + 1)


def _zip_method(path):
    with zipfile.ZipFile(path) as archive:
        return archive.getinfo("FILE_ID.DIZ").compress_type


def _arj_method(path):
    """The method of the first member, from its local header: the main header comes first,
    then each member's header, each followed by its CRC and its extended headers."""
    data = Path(path).read_bytes()
    pos = data.find(b"\x60\xea")

    def header(pos):
        size = int.from_bytes(data[pos + 2:pos + 4], "little")
        basic = data[pos + 4:pos + 4 + size]
        pos += 4 + size + 4
        while True:
            ext = int.from_bytes(data[pos:pos + 2], "little")
            pos += 2
            if ext == 0:
                return basic, pos
            pos += ext + 4

    _, pos = header(pos)
    basic, _ = header(pos)
    return basic[5]


def _make(kind, command, expected, dest, files, scratch):
    """Archive the files (name -> bytes) from a clean scratch folder so that they sit at the
    archive's root; returns whether the description went in with the method asked for."""
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    for name, data in files.items():
        (scratch / name).write_bytes(data)
    out = scratch / ("out." + kind)
    subprocess.run(command + [str(out)] + list(files), cwd=scratch, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    method = _zip_method(out) if kind == "zip" else _arj_method(out)
    if method != expected:
        return False
    shutil.move(out, dest)
    os.chmod(dest, 0o444)  # the runs see the pool through links: nothing may write to it
    return True


def _archive(kind, label, command, expected, dest, rng, scratch, diz):
    """One archive of a description from DIZ() and a member; a new pair is tried while the
    archiver picks another method (7zz stores what it cannot shrink)."""
    for _ in range(20):
        name, data = _member(rng)
        if _make(kind, command, expected, dest, {"FILE_ID.DIZ": diz(), name: data}, scratch):
            return {"file": dest.name, "kind": kind, "method": label}
    raise RuntimeError(f"{label}: the archiver never used the method asked for")


def _cached(folder, build):
    manifest = folder / "manifest.json"
    if manifest.exists():
        return json.loads(manifest.read_text())
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    items = build(folder)
    manifest.write_text(json.dumps(items, indent=1))
    return items


def pool(cache, seed, zips_per_method=42, arjs_per_method=18, plains=36):
    """The few hundred distinct files, made once and kept in the cache folder."""
    def build(folder):
        rng = random.Random(seed)
        scratch = folder / ".scratch"
        items = []
        for kind, methods, count in (("zip", ZIP_METHODS, zips_per_method),
                                     ("arj", ARJ_METHODS, arjs_per_method)):
            for label, command, expected in methods:
                for i in range(count):
                    tag = f"{label.upper()}-{i:02d}"
                    items.append(_archive(kind, label, command, expected,
                                          folder / f"{label}-{i:03d}.{kind}", rng, scratch,
                                          lambda: _diz(rng, tag)))
        for i in range(plains):
            name = folder / f"plain-{i:03d}.{PLAIN_EXTENSIONS[i % len(PLAIN_EXTENSIONS)]}"
            name.write_bytes(_member(rng)[1])
            os.chmod(name, 0o444)
            items.append({"file": name.name, "kind": "plain", "method": "-"})
        shutil.rmtree(scratch)
        return items
    return _cached(cache / f"pool-v{POOL_VERSION}-seed{seed}", build)


LONG_DIZ_LIMIT = 1 << 20  # the engine does not extract a member larger than this


def long_pool(cache, lines):
    """A handful of archives whose description has the given number of short lines."""
    methods = [ZIP_METHODS[2], ZIP_METHODS[4], ZIP_METHODS[5], ARJ_METHODS[0]]

    def build(folder):
        rng = random.Random(lines)
        scratch = folder / ".scratch"
        items = []
        for label, command, expected in methods:
            kind = "arj" if label.startswith("arj") else "zip"
            text = "".join(f"Line {i:06d}\r\n" for i in range(1, lines + 1)).encode("ascii")
            if len(text) > LONG_DIZ_LIMIT:
                raise RuntimeError(f"a description of {lines} lines is over the engine's limit")
            items.append(_archive(kind, label, command, expected, folder / f"long-{label}.{kind}",
                                  rng, scratch, lambda: text))
        shutil.rmtree(scratch)
        return items
    return _cached(cache / f"longdiz-v{POOL_VERSION}-{lines}", build)


def _place(source, dest, copy):
    if copy:
        shutil.copyfile(source, dest)
    else:
        os.link(source, dest)


def lay_out(pool_dir, items, dest, count, long_fraction, seed, copy=False):
    """COUNT files in DEST: 70% ZIP, 20% ARJ, 10% plain, in shuffled order, LONG_FRACTION of
    them under long names with blanks and capitals (they need 8.3 aliases), the rest under
    lower-case 8.3 names. Returns the counts by kind."""
    rng = random.Random(seed * 1000003 + count)
    by_kind = {k: [i for i in items if i["kind"] == k] for k in ("zip", "arj", "plain")}
    zips, arjs = round(count * 0.7), round(count * 0.2)
    kinds = ["zip"] * zips + ["arj"] * arjs + ["plain"] * (count - zips - arjs)
    rng.shuffle(kinds)
    longs = set(rng.sample(range(count), round(count * long_fraction)))
    dest.mkdir(parents=True)
    used = {k: 0 for k in by_kind}
    for n, kind in enumerate(kinds):
        item = by_kind[kind][used[kind] % len(by_kind[kind])]
        used[kind] += 1
        ext = item["file"].rsplit(".", 1)[1]
        if n in longs:
            name = f"{TITLES[n % len(TITLES)]} {n:05d}.{ext}"
        else:
            name = f"{SHORT_STEMS[n % len(SHORT_STEMS)]}{n:05d}.{ext}"
        _place(pool_dir / item["file"], dest / name, copy)
    return {"entries": count, "zip": zips, "arj": arjs, "plain": count - zips - arjs,
            "long": len(longs)}


def lay_out_long(pool_dir, items, dest, count, copy=False):
    """COUNT archives of the long-description pool in turn, under 8.3 names."""
    dest.mkdir(parents=True)
    kinds = {"zip": 0, "arj": 0}
    for n in range(count):
        item = items[n % len(items)]
        kinds[item["kind"]] += 1
        _place(pool_dir / item["file"], dest / f"big{n:05d}.{item['file'].rsplit('.', 1)[1]}", copy)
    return {"entries": count, **kinds, "plain": 0, "long": 0}
