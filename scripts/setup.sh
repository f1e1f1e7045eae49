#!/usr/bin/env bash
# Installs the Debian packages the project needs, those that are missing
# only. Run as root, or as a user who may use sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-liberation2
  qt6-charts-dev libqt6opengl6-dev      # the balance chart (Qt Charts' CMake package needs Qt OpenGL's)
  libcli11-dev                          # the command line
  libxxhash-dev                         # the run hash (xxHash, from its header)
  clang-14 libclang-rt-14-dev           # fuzzing
  libbenchmark-dev time bc              # benchmarks
  git clang-format                      # the formatting check
  librsvg2-bin                          # the icon's PNG sizes
  dpkg-dev lintian desktop-file-utils appstream man-db   # the package and its checks
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 unzip # the Windows build, its tests and its zip
  slurm-wlm munge                       # the cluster test (tests/cluster/slurm.sh)
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != *"ok installed" ]]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
