#!/usr/bin/env bash
# Checks that no layer includes a header of a layer above it or beside it:
# each file under src/LAYER includes only its own layer's headers and
# those of the layers LAYER links (as src/CMakeLists.txt declares them).
# Arguments: the source folder, then one "layer:below,below,..." each.
set -euo pipefail
src="$1"
shift
declare -A reach
for layer_below in "$@"; do
  reach["${layer_below%%:*}"]=",${layer_below#*:},"
done
status=0
for layer in "${!reach[@]}"; do
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$rest")"
    [ "$target" = "$layer" ] && continue
    [ -n "${reach[$target]+set}" ] || continue # not one of ours
    if [[ "${reach[$layer]}" != *",$target,"* ]]; then
      echo "$file:$line: the $layer layer includes $target, which is not below it" >&2
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z]+/' "$src/$layer" || true)
done
[ "$status" -eq 0 ] && echo "every layer includes only itself and the layers below it"
exit "$status"
