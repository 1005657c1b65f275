#!/bin/sh
# Every dynamic symbol that liburquel.so defines must be an urq_/URQ_ name or a generated table.
lib="$1"
bad=$(nm -D --defined-only "$lib" | awk '{print $NF}' |
      grep -v -E '^(urq_|URQ_|(GE|GT|D1SER|D2SER|G2SER|G3SER|K0A|K0F|K0C)(_[A-Z0-9_]+)?$)')
if [ -n "$bad" ]; then
  echo "unexpected exported symbols:"; echo "$bad"; exit 1
fi
n=$(nm -D --defined-only "$lib" | wc -l)
echo "exported symbols: $n, all urq_/URQ_ names or tables"
