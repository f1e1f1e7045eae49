#!/usr/bin/env bash
# The manual page documents every subcommand and every option that the
# program's own help names: `quendrilo --help`, and `quendrilo SUB --help`
# for each subcommand SUB that its usage lines list.
# Arguments: the program, the manual page (roff source).
set -euo pipefail
program="$1"
page="$2"

# The page's text with roff's escaped hyphens as plain ones.
text="$(sed 's/\\-/-/g' "$page")"
missing=0

documented() { # documented WHAT PATTERN
    if ! grep -qE -- "$2" <<<"$text"; then
        echo "quendrilo.1 does not document $1"
        missing=1
    fi
}

options_of() { # the long options a help text names
    grep -oE -- '--[a-z][a-z0-9-]*' <<<"$1" | sort -u || true
}

help="$("$program" --help)"
# Subcommands: the usage lines that start "quendrilo WORD".
subcommands="$(grep -oE '^([A-Za-z]+:)?[[:space:]]*quendrilo [a-z][a-z-]*' <<<"$help" |
    awk '{ print $NF }' | sort -u || true)"
options="$(options_of "$help")"

for sub in $subcommands; do
    documented "the subcommand '$sub'" "quendrilo $sub([^a-z-]|$)"
    if ! subhelp="$("$program" "$sub" --help)"; then
        echo "'quendrilo $sub --help' failed"
        missing=1
        continue
    fi
    options+=$'\n'"$(options_of "$subhelp")"
done

for option in $(sort -u <<<"$options"); do
    documented "the option '$option'" "(^|[^a-z-])$option([^a-z0-9-]|$)"
done

[ "$missing" -eq 0 ] && echo "quendrilo.1 documents every subcommand and option of the help"
exit "$missing"
