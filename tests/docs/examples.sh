#!/usr/bin/env bash
# Runs the example commands of the documents (README.md and docs/*.md) as a
# reader of a fresh clone would, and compares their output with what the
# documents show.
#
# An example is a line that starts with "$ " in a fenced block opened by
# ```sh: the command, with the lines after it while it ends with "\", and
# those of a heredoc (`cat > spins.txt <<'EOF'`) up to its end word. The
# lines after it, up to the next "$ " or the end of the block, are its
# output as the document shows it: standard output and standard error
# together. No line shown, no comparison; lines of timing (`real 0m1.6s`,
# as `time` writes them) are left out on both sides. A command that fails
# is a fault unless the document shows what it says.
#
# A block opened by ```sh full-set is shown and never run: its commands
# read the full Wiesbaden record, which is not in a clone. A block that is
# run and names ../shared/ is a fault, so that no such example runs
# unmarked.
#
# Each document's examples run in order in a temporary folder of their
# own, which holds a copy of examples/ and the program as
# build/bin/quendrilo (and on the PATH as quendrilo), with nothing on
# standard input; one that does not end within 300 seconds is killed, a
# fault.
#
# Arguments: the program, the source tree.
set -uo pipefail
program="$(realpath "$1")"
source="$(realpath "$2")"
cd "$source" || exit 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
fail() { # fail DOCUMENT LINE COMMAND WHAT
    printf '%s:%s: %s\n    $ %s\n' "$1" "$2" "$4" "$3" >&2
    failed=1
}

timing='^(real|user|sys)[[:space:]]+[0-9]+m[0-9.]+s$'

for doc in README.md docs/*.md; do
    examples="$work/examples-$(tr '/' '_' <<<"$doc")"
    mkdir -p "$examples"
    # Cuts the document into its examples: N.cmd (the command), N.out (the
    # output shown) and N.line (the document's line and whether a block
    # that is run names ../shared/).
    awk -v dir="$examples" -v quotes="['\"]?" '
        function finish() {
            if (n > 0) { close(dir "/" n ".cmd"); close(dir "/" n ".out") }
        }
        function begin(line) {
            finish()
            n++
            printf "" > (dir "/" n ".out")
            print line > (dir "/" n ".line")
            close(dir "/" n ".line")
            state = "command"
        }
        !inblock && /^[[:space:]]*```/ {
            info = $0
            sub(/^[[:space:]]*```[[:space:]]*/, "", info)
            inblock = 1
            run = (info == "sh")
            next
        }
        inblock && /^[[:space:]]*```[[:space:]]*$/ && state != "heredoc" {
            finish()
            inblock = 0
            state = ""
            next
        }
        !inblock || !run { next }
        state == "heredoc" {
            print > (dir "/" n ".cmd")
            if ($0 == word) state = "output"
            next
        }
        state == "continued" {
            print > (dir "/" n ".cmd")
            if ($0 !~ /\\$/) state = "output"
            next
        }
        /^\$ / {
            begin(FNR)
            command = substr($0, 3)
            print command > (dir "/" n ".cmd")
            state = "output"
            if (match(command, "<<-?[[:space:]]*" quotes "[A-Za-z_]+")) {
                word = substr(command, RSTART, RLENGTH)
                sub("^<<-?[[:space:]]*" quotes, "", word)
                state = "heredoc"
            } else if (command ~ /\\$/) {
                state = "continued"
            }
            next
        }
        state == "output" { print > (dir "/" n ".out") }
        END { finish() }
    ' "$source/$doc"

    folder="$work/run-$(tr '/' '_' <<<"$doc")"
    mkdir -p "$folder/build/bin"
    cp -R "$source/examples" "$folder/examples"
    ln -s "$program" "$folder/build/bin/quendrilo"

    count=$(find "$examples" -name '*.cmd' | wc -l)
    for ((i = 1; i <= count; i++)); do
        line="$(cat "$examples/$i.line")"
        command="$(cat "$examples/$i.cmd")"
        if grep -q '\.\./shared/' "$examples/$i.cmd"; then
            fail "$doc" "$line" "$command" "reads ../shared/, which a clone does not have: open its block with \`\`\`sh full-set"
            continue
        fi
        (cd "$folder" && PATH="$folder/build/bin:$PATH" timeout -k 10 300 bash -c "$command") \
            </dev/null >"$examples/$i.got" 2>&1
        status=$?
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            fail "$doc" "$line" "$command" "did not end within 300 s"
            continue
        fi
        mapfile -t shown < <(grep -Ev "$timing" "$examples/$i.out")
        if [ "${#shown[@]}" -eq 0 ]; then
            [ "$status" -eq 0 ] || fail "$doc" "$line" "$command" "exited with status $status"
            continue
        fi
        # A document cannot show a CR: the CSV files' CRLF line ends show as LF.
        mapfile -t got < <(sed 's/\r$//' "$examples/$i.got" | grep -Ev "$timing")
        total=$((${#shown[@]} > ${#got[@]} ? ${#shown[@]} : ${#got[@]}))
        for ((k = 0; k < total; k++)); do
            if [ "${shown[k]-<no line>}" != "${got[k]-<no line>}" ]; then
                fail "$doc" "$line" "$command" "$(printf 'output line %d differs:\n    shown: %s\n    got:   %s' \
                    $((k + 1)) "${shown[k]-<no line>}" "${got[k]-<no line>}")"
                break
            fi
        done
    done
    echo "$doc: $count examples"
done

[ "$failed" -eq 0 ] && echo "every example of the documents runs as shown"
exit "$failed"
