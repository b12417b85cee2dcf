#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR [--release]
# The .deb made by `cpack -G DEB` has complete control fields and exactly the
# files it should, lintian finds no error and no warning in it, the unpacked
# programs answer --help and --version without a display and hold no path of
# the build machine, and the unpacked tamseldesk starts (with no sound server
# and no GStreamer plugins) and keeps its files in the user's data folder.
# --release (scripts/package): the build used Debian's hardening flags, so
# lintian's hardening notes must be absent too.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
release=${3:-}
scratch=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  declare -F stop_virtual_display >/dev/null && stop_virtual_display
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
programs=(tamseldesk tamselhub tamseljudge)
version=$(sed -n 's/^project(tamsel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# --- the package and its control fields
cd "$build"
cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tamsel && $(field Version) == "$version" ]] || fail "package $(field Package) $(field Version)"
[[ $(field Architecture) == $(dpkg --print-architecture) ]] || fail "architecture $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ && $(field Maintainer) != *localhost* ]] \
  || fail "maintainer $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps, and what the programs load at run time.
for needed in libc6 libqt6widgets6 libqt6multimedia6 libqt6websockets6 libqrencode4 'fonts-noto-cjk | fonts-wqy-zenhei' \
  qt6-translations-l10n qt6-wayland; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done
description=$(field Description)
[[ $description == *"clock; tamselhub relays"* ]] || fail "description lost its ';': $description"
while IFS= read -r line; do
  (( ${#line} <= 80 )) || fail "description line longer than 80: $line"
done <<<"$description"
# Nothing to run at install or removal: no shared library in a library path.
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[[ $control_files == "control md5sums " ]] || fail "control archive holds: $control_files"

# --- exactly these files
expected="$scratch/expected"
{
  for program in "${programs[@]}"; do
    echo "./usr/bin/$program"
    echo "./usr/share/applications/$program.desktop"
    echo "./usr/share/man/man1/$program.1.gz"
    for size in 16 22 24 32 48 64 128 256; do
      echo "./usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
    done
  done
  echo "./usr/lib/$multiarch/tamsel/tamseldesk-music.so"
  for doc in help.html copyright changelog.gz; do echo "./usr/share/doc/tamsel/$doc"; done
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$scratch/listed"
diff "$expected" "$scratch/listed" || fail "the package's files differ from the list above"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in "${programs[@]}"; do
  entry="$root/usr/share/applications/$program.desktop"
  desktop-file-validate "$entry" || fail "$program.desktop does not validate"
  grep -q "^Exec=$program$" "$entry" || fail "$program.desktop does not start $program"
  grep -q "^Icon=$program$" "$entry" || fail "$program.desktop does not show its own icon"
  for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$program icon ${size}x${size} has the wrong size"
  done
  man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
  [[ -z "$man_warnings" ]] || fail "$program.1: $man_warnings"
done
icons=$(for program in "${programs[@]}"; do md5sum <"$root/usr/share/icons/hicolor/48x48/apps/$program.png"; done | sort -u | wc -l)
[[ $icons -eq 3 ]] || fail "the programs share an icon"
cmp "$root/usr/share/doc/tamsel/help.html" "$source_dir/desk/media/help.html" || fail "help page missing"
zcat "$root/usr/share/doc/tamsel/changelog.gz" | head -1 | grep -q "^tamsel ($version) " || fail "changelog is not for $version"

# --- --help and --version without any display, and no path of the build machine
for program in "${programs[@]}"; do
  for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" "$option" 2>"$scratch/err") \
      || fail "$program $option failed: $(cat "$scratch/err")"
    case $option in
      --help) [[ $out == *"Usage: $program"*"--version"* ]] || fail "$program --help: $out" ;;
      --version) [[ $out == "$program $version" ]] || fail "$program --version: $out" ;;
    esac
  done
done
for file in "${programs[@]/#/$root/usr/bin/}" "$root/usr/lib/$multiarch/tamsel/tamseldesk-music.so"; do
  for path in "$build" "$source_dir"; do
    ! grep -aqF "$path" "$file" || fail "$(basename "$file") holds the build path $path"
  done
done

# --- lintian
if command -v lintian >/dev/null; then
  lintian --display-info "$deb" 2>&1 | tee "$scratch/lintian.log" || true
  ! grep -E '^[EW]: ' "$scratch/lintian.log" || fail "lintian found errors or warnings"
  if [[ $release == --release ]]; then
    ! grep -E '^I: .* hardening-' "$scratch/lintian.log" || fail "built without the hardening flags"
  fi
else
  echo "lintian is not installed (scripts/deps installs it): lintian check skipped"
fi

# --- `cmake --install` lays out the same files under any prefix
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
diff <(cd "$scratch/prefix" && find . -type f | sort) <(cd "$root/usr" && find . -type f | sort) \
  || fail "cmake --install and the package differ"

# --- the unpacked program, run by a user with an empty home folder, on a
# machine with no sound server and no GStreamer plugins
source "$source_dir/scripts/xvfb.sh"
start_virtual_display
trap cleanup EXIT
home="$scratch/home"
mkdir -p "$home" "$scratch/runtime" "$scratch/no-plugins"
chmod 700 "$scratch/runtime"
data="$home/.local/share/tamseldesk"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u GST_PLUGIN_PATH -u GST_PLUGIN_PATH_1_0 \
  HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb \
  PULSE_SERVER="unix:$scratch/no-sound-server" GST_PLUGIN_SYSTEM_PATH_1_0="$scratch/no-plugins" \
  GST_REGISTRY_1_0="$scratch/registry.bin" \
  "$root/usr/bin/tamseldesk" >"$scratch/desk.log" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [[ -f "$data/help.html" && -f "$data/说明.txt" && -f "$data/Data/1.mp3" ]] && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/desk.log"; fail "tamseldesk exited at start"; }
  sleep 0.1
done
[[ -f "$data/help.html" && -f "$data/Data/1.mp3" ]] || { cat "$scratch/desk.log"; fail "no files in $data"; }
cmp "$data/help.html" "$source_dir/desk/media/help.html" || fail "help page written differently"
# The song starts after the first frame: wait until the sound module was
# loaded, then give a failing player time to fail.
for _ in $(seq 100); do
  grep -q tamseldesk-music "/proc/$pid/maps" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/desk.log"; fail "tamseldesk ended before playing"; }
  sleep 0.1
done
grep -q "$root/usr/lib/$multiarch/tamsel/tamseldesk-music.so" "/proc/$pid/maps" \
  || fail "the sound module was not loaded from the unpacked package"
sleep 1
kill -0 "$pid" 2>/dev/null || { wait "$pid" || echo "exit status $?"; cat "$scratch/desk.log"; fail "tamseldesk crashed for want of sound"; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "tamseldesk did not end on SIGTERM"
wait "$pid" || true
pid=""
[[ -f "$data/Mset.txt" ]] || { cat "$scratch/desk.log"; fail "settings not saved in $data"; }
leftovers=$(find "$root/usr/bin" -mindepth 1 ! -name 'tamsel*')
[[ -z "$leftovers" ]] || fail "files written beside the installed program: $leftovers"
echo "package ok: $(basename "$deb")"
