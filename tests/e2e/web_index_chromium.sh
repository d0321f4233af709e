# The web index of a real run opened in headless Chromium from file: URLs: the index page lists
# the folder with its counts; the folder page holds every entry of the listing, and its search
# box, given a word, finds the entry; a folder of hostile names and descriptions shows them as
# text (no script runs, no element is made); and a screenshot of the sample collection's page
# matches the expected picture within a tolerance, at a desktop and a phone width.
# WEB_INDEX_PICTURES=DIR writes the pictures taken there (to renew the expected ones).
source "$(dirname "$0")/lib.bash"
samples="$(dirname "$0")/../../samples"
expected="$(dirname "$0")/expected"
browser=$(command -v chromium || true)
[[ -n $browser ]] || { echo "chromium is not installed: skipped"; exit 77; }
command -v compare >/dev/null || { echo "imagemagick is not installed: skipped"; exit 77; }

export TZ=UTC
web="$SCRATCH/web"
mkdir -p "$web" "$SCRATCH/out"
catalogue() {  # folder
  printf 'D:\\\rE:\\\r\ryNx' |
    TAVORIN_HTML="$web" TAVORIN_DRIVE_D="$1" TAVORIN_DRIVE_E="$SCRATCH/out" \
      "$TAVORIN" >/dev/null 2>"$SCRATCH/err"
  if [[ -s "$SCRATCH/err" ]]; then fail "standard error: $(cat "$SCRATCH/err")"; fi
}

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$SCRATCH/profile"
  --hide-scrollbars --force-device-scale-factor=1 --virtual-time-budget=5000)
[[ $(id -u) -eq 0 ]] && flags+=(--no-sandbox)
dom() {  # url: the document as the browser holds it once loaded
  timeout 60 "$browser" "${flags[@]}" --dump-dom "$1" 2>/dev/null
}
shot() {  # url width height picture
  timeout 60 "$browser" "${flags[@]}" --window-size="$2,$3" --screenshot="$4" "$1" >/dev/null 2>&1
}

collection="$SCRATCH/files/collection"
"$samples/make-collection" --copy "$collection"
catalogue "$collection"
listing="$SCRATCH/out/FILES.BBS"

dom "file://$web/index.html" >"$SCRATCH/index.dom"
grep -q '<a href="folder-1.html">collection</a></td><td>14</td><td>13</td><td>12</td>' "$SCRATCH/index.dom" ||
  fail "index page: $(grep -o '<tbody>.*' "$SCRATCH/index.dom" | head -3)"

page="file://$web/folder-1.html"
dom "$page" >"$SCRATCH/page.dom"
entries=$(LC_ALL=C grep -c '^[^ ]' "$listing")
expect_equal "entries on the page" "$(grep -o '<div class="entry" id="n[0-9]*">' "$SCRATCH/page.dom" | wc -l)" "$entries"
for name in ANSIART.ZIP "My Long Name v2.zip" README utils.zip; do
  link=$(printf '%s' "$name" | sed 's/ /%20/g')
  grep -qF "href=\"../files/collection/$link\"" "$SCRATCH/page.dom" || fail "no link to $name"
done
grep -qF '╔═══════════════════════════════════════════╗' "$SCRATCH/page.dom" || fail "the art is not on the page"

# The search box, given a word (as a link ?q= gives it), lists the entry that has it.
dom "$page?q=dragon" >"$SCRATCH/search.dom"
grep -qF '<li><a href="folder-1.html#n3">DRAGDOOR.ZIP</a><span class="where">  collection</span></li>' "$SCRATCH/search.dom" ||
  fail "search: $(grep -o '<ol id="hits".*</ol>' "$SCRATCH/search.dom")"
grep -qF '<div id="hitcount" class="count" aria-live="polite">1 entry</div>' "$SCRATCH/search.dom" || fail "search count"
dom "$page?q=zzzznothing" | grep -qF '>Nothing found.</div>' || fail "a search that finds nothing"

# Pictures of the folder page against the expected ones: at most 1% of the pixels may differ by
# more than a fifth of the colour range (font hinting moves edges, not glyphs).
for size in 1024x768 390x844; do
  picture="$SCRATCH/folder-$size.png"
  shot "$page" "${size%x*}" "${size#*x}" "$picture"
  [[ -s $picture ]] || { fail "no screenshot at $size"; continue; }
  [[ -n ${WEB_INDEX_PICTURES:-} ]] && cp "$picture" "$WEB_INDEX_PICTURES/"
  differing=$(compare -metric AE -fuzz 20% "$picture" "$expected/web-folder-$size.png" null: 2>&1 || true)
  pixels=$(( ${size%x*} * ${size#*x} ))
  [[ $differing =~ ^[0-9]+$ ]] && ((differing * 100 <= pixels)) ||
    fail "the folder page at $size differs from the expected picture: $differing pixels"
done

# Hostile names and descriptions: shown as text, nothing of them run or made an element.
hostile="$SCRATCH/files/hostile"
mkdir -p "$hostile"
(cd "$SCRATCH" && printf '<script>document.title="pwned"</script>\r\n<img src=x onerror="document.title=1">&amp; "q" '"'"'s'"'"' \001\033[2J\r\n' >FILE_ID.DIZ &&
  zip -q -X "$hostile/<script>document.title=2<\\script>.zip" FILE_ID.DIZ &&
  cp "$hostile/<script>document.title=2<\\script>.zip" "$hostile/\"q'"$'\x01'".zip" && rm FILE_ID.DIZ)
catalogue "$hostile"
dom "file://$web/folder-2.html" >"$SCRATCH/hostile.dom"
grep -q '<title>files/hostile</title>' "$SCRATCH/hostile.dom" || fail "the title changed: $(grep -o '<title>.*</title>' "$SCRATCH/hostile.dom")"
grep -q '<img' "$SCRATCH/hostile.dom" && fail "an element was made from a description"
grep -q '<script>document' "$SCRATCH/hostile.dom" && fail "a script was made from a name or description"
grep -qF '&lt;script&gt;document.title="pwned"&lt;/script&gt;' "$SCRATCH/hostile.dom" || fail "the description is not shown as text"
grep -qF '&lt;script&gt;document.title=2&lt;\script&gt;.zip</a>' "$SCRATCH/hostile.dom" || fail "the name is not shown as text"
grep -qF '&amp;amp; "q" '"'"'s'"'"' ☺←[2J' "$SCRATCH/hostile.dom" || fail "quotes and control bytes: $(grep -o 'amp;amp.*2J' "$SCRATCH/hostile.dom")"
dom "file://$web/folder-2.html?q=pwned" | grep -qF '<title>files/hostile</title>' || fail "the search ran a name"
finish
