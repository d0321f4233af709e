#include "index/web_assets.h"

// The folder pages draw each entry in the listing's columns, in a monospaced font with the
// glyphs of the text screen: name from column 1, size, date, description from column 34. A
// narrow screen puts the description under the name and sizes the font so that a description
// line of 45 characters fits.
const std::string_view WebStyleSheet = R"css(:root {
  color-scheme: dark;
  --screen: #000;
  --text: #aaa;
  --bright: #fff;
  --accent: #5ff;
  --link: #ff5;
}
* { box-sizing: border-box; }
body {
  margin: 0;
  padding: 1rem;
  background: var(--screen);
  color: var(--text);
  font: 16px/1.4 "DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace;
}
h1 { font-size: 1.25rem; color: var(--bright); margin: 0 0 .75rem; overflow-wrap: anywhere; }
a { color: var(--link); }
a:visited { color: #dd5; }
nav { margin-bottom: 1rem; }
.search { margin: 0 0 1rem; }
.search input {
  width: min(100%, 32rem);
  font: inherit;
  padding: .3rem .5rem;
  background: #000080;
  color: var(--bright);
  border: 1px solid var(--text);
}
.hits { margin: .5rem 0 0; padding-left: 2rem; }
.hits li { margin: .2rem 0; overflow-wrap: anywhere; }
.hits .where { color: var(--text); }
.count { color: var(--accent); }
table.folders { border-collapse: collapse; }
table.folders th, table.folders td { padding: .15rem .75rem .15rem 0; text-align: right; }
table.folders th:first-child, table.folders td:first-child { text-align: left; }
table.folders td:first-child { overflow-wrap: break-word; }
.entry {
  display: grid;
  grid-template-columns: minmax(12ch, max-content) 10ch 11ch minmax(0, 1fr);
  align-items: start;
  line-height: 1.17;
}
.entry > * { white-space: pre; margin: 0; font: inherit; }
.entry .size { text-align: right; }
.entry .date { padding: 0 2ch 0 1ch; }
.entry pre { overflow-x: auto; color: var(--text); }
.entry pre.missing { color: #555; }
.entry:target { background: #000080; }
@media (max-width: 48rem) {
  body { padding: .5rem; }
  .entry {
    grid-template-columns: max-content max-content 1fr;
    margin-bottom: .6rem;
    font-size: min(16px, calc((100vw - 1rem) / 27.2));
  }
  .entry .date { padding-left: 1ch; }
  .entry .size { padding-left: 1ch; }
  .entry pre { grid-column: 1 / -1; }
  table.folders { font-size: .85rem; }
}
)css";

// The search box: the word index is a script the page loads on first use (a page opened from
// a file: URL may load a script beside it but not fetch a file), and every name is put into
// the page as text, never as markup.
const std::string_view WebSearchScript = R"js((function () {
  "use strict";
  var box = document.getElementById("search");
  var list = document.getElementById("hits");
  var count = document.getElementById("hitcount");
  if (!box || !list) return;
  var index = null;
  var asked = false;
  var Shown = 200;

  function load() {
    if (asked) return;
    asked = true;
    var script = document.createElement("script");
    script.src = box.getAttribute("data-index");
    document.head.appendChild(script);
  }

  window.tavorinWords = function (data) {
    for (var i = 0; i < data.entries.length; i++)
      data.entries[i][4] = (data.entries[i][2] + " " + data.entries[i][3]).toLowerCase();
    index = data;
    run();
  };

  function run() {
    if (!index) return;
    var words = box.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
    list.textContent = "";
    count.textContent = "";
    if (!words.length) return;
    var found = 0;
    for (var i = 0; i < index.entries.length; i++) {
      var entry = index.entries[i];
      var all = true;
      for (var w = 0; w < words.length && all; w++) all = entry[4].indexOf(words[w]) >= 0;
      if (!all) continue;
      if (++found > Shown) continue;
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = index.pages[entry[0]] + "#n" + entry[1];
      link.textContent = entry[2];
      var where = document.createElement("span");
      where.className = "where";
      where.textContent = "  " + index.folders[entry[0]];
      item.appendChild(link);
      item.appendChild(where);
      list.appendChild(item);
    }
    count.textContent = found === 0 ? "Nothing found." :
      found + (found === 1 ? " entry" : " entries") +
      (found > Shown ? ", the first " + Shown + " shown" : "");
  }

  box.addEventListener("focus", load);
  box.addEventListener("input", function () { load(); run(); });
  // A link may carry its search: page.html?q=words.
  var wanted = new URLSearchParams(window.location.search).get("q");
  if (wanted) box.value = wanted;
  if (box.value) load();
})();
)js";
