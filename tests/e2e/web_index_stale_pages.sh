# A later run of the web index removes the pages it wrote for folders that are no longer in the
# catalogue, and only those: what the user put in the folder stays as it was (a page named as
# the web index names its pages but without its mark, another file, a folder, and a symbolic
# link to a page of the web index outside the folder, which keeps its target).
source "$(dirname "$0")/lib.bash"

tree="$SCRATCH/tree"
web="$SCRATCH/web"
outside="$SCRATCH/outside"
mkdir -p "$tree/keep" "$tree/gone/deeper" "$web" "$outside"
for folder in keep gone gone/deeper; do printf 'text\r\n' >"$tree/$folder/FILE.TXT"; done
catalogue() {
  "$TAVORIN" catalog --recursive --quiet --database "$SCRATCH/tree.db" --html "$web" "$tree" \
    "$SCRATCH/lists" 2>"$SCRATCH/err" || fail "catalog: status $? $(cat "$SCRATCH/err")"
}
page_of() { grep -l "<title>$1</title>" "$web"/folder-*.html | xargs -n1 basename; }

catalogue
kept=$(page_of tree/keep)
gone=$(page_of tree/gone)
deeper=$(page_of tree/gone/deeper)
[[ -n $kept && -n $gone && -n $deeper ]] || fail "the first run's pages: $(ls "$web")"
printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>mine</title>\n' \
  >"$web/folder-99.html"
echo "my notes" >"$web/notes.txt"
mkdir "$web/folder-97.html"
cp "$web/$gone" "$outside/a-page.html"
ln -s "$outside/a-page.html" "$web/folder-98.html"
cp -a "$web" "$SCRATCH/web-before"

rm -r "$tree/gone"
catalogue
expect_equal "the folder after the second run" "$(ls "$web")" "$(printf '%s\n' folder-97.html \
  folder-98.html folder-99.html "$kept" index.html notes.txt search.js style.css words.js | sort)"
for own in folder-99.html notes.txt; do
  cmp -s "$web/$own" "$SCRATCH/web-before/$own" || fail "the user's $own changed"
done
[[ -d "$web/folder-97.html" ]] || fail "the user's folder is not a folder any more"
expect_equal "the user's link" "$(readlink "$web/folder-98.html")" "$outside/a-page.html"
cmp -s "$outside/a-page.html" "$SCRATCH/web-before/$gone" || fail "the page the link leads to changed"
grep -q 'gone' "$web/index.html" "$web/words.js" && fail "the index still names the removed folders"
finish
