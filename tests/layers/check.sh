#!/usr/bin/env bash
# Checks that no layer includes a header of a layer above it or beside it:
# each file under src/LAYER includes only its own layer's headers and
# those of the layers LAYER links (as src/CMakeLists.txt declares them).
# Arguments: the source folder, then one "layer:below,below,..." each,
# then, after "--features", a layer whose folders are features, the folder
# that ties them together and the folder they share: each other folder of
# that layer includes only its own headers and the shared folder's, and
# the shared folder only its own.
set -euo pipefail
src="$1"
shift
declare -A reach
features=()
while [ "$#" -gt 0 ]; do
  if [ "$1" = "--features" ]; then
    features=("$2" "$3" "$4")
    shift 4
    continue
  fi
  reach["${1%%:*}"]=",${1#*:},"
  shift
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
if [ "${#features[@]}" -gt 0 ]; then
  layer="${features[0]}" ties="${features[1]}" shared="${features[2]}"
  for dir in "$src/$layer"/*/; do
    feature="$(basename "$dir")"
    [ "$feature" = "$ties" ] && continue
    while IFS= read -r hit; do
      file="${hit%%:*}"
      rest="${hit#*:}"
      line="${rest%%:*}"
      target="$(sed -E "s/.*#include \"$layer\/([a-z]+)\/.*/\1/" <<<"$rest")"
      [ "$target" = "$feature" ] || [ "$target" = "$shared" ] && continue
      echo "$file:$line: the $layer feature $feature includes $target: only $ties ties the" \
        "features together, and a feature includes only its own files and $shared" >&2
      status=1
    done < <(grep -rnE "^#include \"$layer/[a-z]+/" "$dir" || true)
  done
fi
[ "$status" -eq 0 ] && echo "every layer includes only itself and the layers below it," \
  "and every feature of the window only itself and what they share"
exit "$status"
