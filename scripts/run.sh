#!/usr/bin/env bash
# Builds Quendrilo and starts it. Arguments go to the program
# (for instance: scripts/run.sh --replay spins.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target quendrilo -j"$(nproc)"
exec "$root/build/bin/quendrilo" "$@"
