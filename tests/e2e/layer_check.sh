# scripts/check-layers over copies of src/ with one fault planted each: an include up the layers
# in either form, a sideways include between two archive formats, a relative include that climbs
# out, and a file in a folder that no layer places. Each fails the check naming the file; the
# tree as it is passes.
source "$(dirname "$0")/lib.bash"

project=$(cd "$(dirname "$0")/../.." && pwd)
check="$project/scripts/check-layers"
"$check" "$project/src" >"$SCRATCH/out" 2>&1 || fail "the tree itself: $(cat "$SCRATCH/out")"

while IFS='|' read -r file line expected; do
  rm -rf "$SCRATCH/src"
  cp -r "$project/src" "$SCRATCH/src"
  mkdir -p "$(dirname "$SCRATCH/src/$file")"
  printf '%s\n' "$line" >>"$SCRATCH/src/$file"
  if "$check" "$SCRATCH/src" >"$SCRATCH/out" 2>&1; then
    fail "$file with $line passed"
  else
    expect_equal "$file with $line" "$(cat "$SCRATCH/out")" "$expected"
  fi
done <<'EOF_CASES'
platform/dos/dos_file.cpp|#include "runtime/run_state.h"|platform/dos/dos_file.cpp: includes runtime/run_state.h, which is not below dos
platform/dos/dos_file.cpp|#include <runtime/run_state.h>|platform/dos/dos_file.cpp: includes runtime/run_state.h, which is not below dos
platform/archive/arj/arj_decode.cpp|#include "../zip/zip_archive.h"|platform/archive/arj/arj_decode.cpp: includes platform/archive/zip/zip_archive.h, which is not below arj
platform/text/cp437.cpp|#include "../../screen/frame.h"|platform/text/cp437.cpp: includes screen/frame.h, which is not below text
platform/archive/squash/squash_reader.cpp|#include "platform/archive/archive_engine.h"|platform/archive/squash/squash_reader.cpp: its folder is in no layer (place it in scripts/check-layers)
export/export_table.h|#pragma once|export/export_table.h: its folder is in no layer (place it in scripts/check-layers)
EOF_CASES
finish
