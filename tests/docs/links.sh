#!/usr/bin/env bash
# Every link of the documents (README.md and docs/*.md) that is not a web
# address is relative and resolves: the file it names is in the tree, and
# its #anchor, if any, is a heading of that document (as GitHub names
# headings: lower case, blanks as hyphens, other punctuation left out).
# Links in code (fenced blocks and `spans`) are not links.
# Argument: the source tree.
set -uo pipefail
cd "$1" || exit 2

# anchors DOCUMENT: the anchors of the document's headings, one a line.
anchors() {
    awk '
        /^[[:space:]]*```/ { code = !code; next }
        !code && /^#+ / {
            h = tolower($0)
            sub(/^#+ +/, "", h)
            gsub(/[^a-z0-9 _-]/, "", h)
            gsub(/ /, "-", h)
            if (h in seen) { seen[h]++; h = h "-" seen[h] } else seen[h] = 0
            print h
        }
    ' "$1"
}

failed=0
for doc in README.md docs/*.md; do
    [ -f "$doc" ] || continue
    # DOCUMENT:LINE TARGET for each link outside code.
    links="$(awk -v doc="$doc" '
        /^[[:space:]]*```/ { code = !code; next }
        code { next }
        {
            line = $0
            gsub(/`[^`]*`/, "", line)
            while (match(line, /\]\([^) ]+\)/)) {
                print doc ":" FNR " " substr(line, RSTART + 2, RLENGTH - 3)
                line = substr(line, RSTART + RLENGTH)
            }
        }
    ' "$doc")"
    while read -r where target; do
        [ -n "$where" ] || continue
        case "$target" in
            http://* | https://* | mailto:*) continue ;;
            /*)
                echo "$where: $target is not relative"
                failed=1
                continue
                ;;
        esac
        path="${target%%#*}"
        anchor=""
        [[ "$target" == *"#"* ]] && anchor="${target#*#}"
        file="$doc"
        if [ -n "$path" ]; then
            file="$(dirname "$doc")/$path"
            file="${file#./}"
            if [ ! -e "$file" ]; then
                echo "$where: $target names no file"
                failed=1
                continue
            fi
        fi
        if [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
            echo "$where: $target names no heading of $file"
            failed=1
        fi
    done <<<"$links"
done

[ "$failed" -eq 0 ] && echo "every link of the documents resolves"
exit "$failed"
