#!/usr/bin/env bash
# Builds the Debian package as a packager would (release build for /usr,
# Debian's hardening flags), unpacks it into a scratch root and checks it:
# the program runs from there; the menu entry, the icon, the AppStream
# metadata and the manual page are where the desktop and man look for them
# and pass their validators; and lintian reports no error.
# scripts/test.sh runs it; it needs the packages of scripts/setup.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-pkg"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

echo "== package: build and cpack -G DEB"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DQUENDRILO_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/package"
if ! (cd "$build" && cpack -G DEB -B "$build/package") >"$build/cpack.log" 2>&1; then
    cat "$build/cpack.log" >&2
    fail "cpack failed"
fi
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found: ${debs[*]}"
deb="${debs[0]}"
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Section) section"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

echo "== package: contents"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Package)" = quendrilo ] || fail "the package is not named quendrilo"
# The dependencies come from dpkg-shlibdeps: the Qt libraries the program
# links to must be there, with versions.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks $lib with a version: $depends"
done
paths="$(dpkg-deb -c "$deb" | awk '{ print $6 }')"
if grep -vE '^\./usr/' <<<"$paths" | grep -v '^\./$'; then
    fail "files outside /usr"
fi
if grep -E '^\./usr/local(/|$)' <<<"$paths"; then
    fail "files under /usr/local"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
usr="$scratch/usr"

for f in bin/quendrilo share/quendrilo/quendrilo.html share/doc/quendrilo/copyright \
         share/doc/quendrilo/changelog.gz; do
    [ -f "$usr/$f" ] || fail "/usr/$f is missing"
done

echo "== package: the program runs from the unpacked tree"
[ "$("$usr/bin/quendrilo" --version)" = "quendrilo $version" ] ||
    fail "'quendrilo --version' does not say $version"
rows="$(printf '32 15 19 4 21 0 2\n' | "$usr/bin/quendrilo" --replay - | wc -l)"
[ "$rows" -eq 7 ] || fail "a replay of 7 spins wrote $rows lines, not a header and 6 rows"

echo "== package: the program starts the window's program"
[ -x "$usr/libexec/quendrilo/quendrilo-window" ] ||
    fail "/usr/libexec/quendrilo/quendrilo-window is missing"
# With no display the window's program says so: proof that the program
# found it and that it starts.
said="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/quendrilo" 2>&1 </dev/null)" &&
    fail "the window started with no display"
grep -q "no display found" <<<"$said" || fail "the window's program did not start: $said"

echo "== package: menu entry"
desktops=("$usr"/share/applications/*.desktop)
[ ${#desktops[@]} -eq 1 ] && [ -f "${desktops[0]}" ] || fail "expected one .desktop file"
desktop="${desktops[0]}"
id="$(basename "$desktop" .desktop)"
report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_name="$(entry Exec | cut -d' ' -f1)"
[ -x "$usr/bin/$exec_name" ] || fail "Exec=$exec_name is not a program in /usr/bin"
[ "$(entry Terminal)" = false ] || fail "Terminal is not false"
grep -qE '(^|;)Game;' <<<"$(entry Categories)" || fail "Categories lack Game"
echo "$id.desktop: desktop-file-validate: no error, no warning"

echo "== package: icon in the hicolor theme"
icon="$(entry Icon)"
hicolor="$usr/share/icons/hicolor"
[ -f "$hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon: no scalable/apps/$icon.svg"
png_size() { # width x height from the PNG header
    local b
    read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}
for size in 16 24 32 48 64 128 256; do
    png="$hicolor/${size}x$size/apps/$icon.png"
    [ -f "$png" ] || fail "Icon=$icon: no ${size}x$size/apps/$icon.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        fail "$png is not a PNG"
    [ "$(png_size "$png")" = "${size}x$size" ] ||
        fail "$png is $(png_size "$png"), not ${size}x$size"
done
echo "Icon=$icon: scalable SVG and PNG 16 to 256"

echo "== package: AppStream metadata"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no /usr/share/metainfo/$id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
appstreamcli validate --no-net --strict "$metainfo"
# The metainfo together with the desktop entry it names.
appstreamcli validate-tree --no-net --strict "$scratch"

echo "== package: manual page"
page="$usr/share/man/man1/quendrilo.1.gz"
[ -f "$page" ] || fail "no /usr/share/man/man1/quendrilo.1.gz"
[ "$(man -M "$usr/share/man" -w quendrilo)" = "$page" ] ||
    fail "man does not find quendrilo.1.gz in /usr/share/man"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man --warnings: $warnings"
echo "quendrilo.1.gz: found by man, no warning"

echo "== package: lintian"
lintian --allow-root --fail-on error --display-info "$deb" || fail "lintian reports errors"
echo "lintian: no error"
