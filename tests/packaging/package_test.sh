#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR
# The .deb made by `cpack -G DEB` holds the three programs, valid menu entries,
# the icons and the help page, declares computed library dependencies, and the
# unpacked tamseldesk keeps its files in the user's data folder.
set -euo pipefail
build=$1
source_dir=$2
scratch=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  declare -F stop_virtual_display >/dev/null && stop_virtual_display
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the package
cd "$build"
cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]] || fail "library dependencies not computed"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in tamseldesk tamselhub tamseljudge; do
  [[ -x "$root/usr/bin/$program" ]] || fail "usr/bin/$program missing"
  entry="$root/usr/share/applications/$program.desktop"
  [[ -f "$entry" ]] || fail "$program.desktop missing"
  desktop-file-validate "$entry" || fail "$program.desktop does not validate"
  grep -q "^Exec=$program$" "$entry" || fail "$program.desktop does not start $program"
done
# The sound module, loaded only to play, sits where an installed copy looks for it.
[[ -f "$root/usr/lib/tamsel/tamseldesk-music.so" ]] || fail "usr/lib/tamsel/tamseldesk-music.so missing"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/tamseldesk.png"
  [[ -f "$icon" ]] || fail "icon ${size}x${size} missing"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "icon ${size}x${size} has the wrong size"
done
cmp "$root/usr/share/doc/tamsel/help.html" "$source_dir/desk/media/help.html" || fail "help page missing"

# --- `cmake --install` lays out the same files under any prefix
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
diff <(cd "$scratch/prefix" && find . -type f | sort) <(cd "$root/usr" && find . -type f | sort) \
  || fail "cmake --install and the package differ"

# --- the unpacked program, run by a user with an empty home folder
source "$source_dir/scripts/xvfb.sh"
start_virtual_display
trap cleanup EXIT
home="$scratch/home"
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
data="$home/.local/share/tamseldesk"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" \
  QT_QPA_PLATFORM=xcb "$root/usr/bin/tamseldesk" >"$scratch/desk.log" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [[ -f "$data/help.html" && -f "$data/说明.txt" && -f "$data/Data/1.mp3" ]] && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/desk.log"; fail "tamseldesk exited at start"; }
  sleep 0.1
done
[[ -f "$data/help.html" && -f "$data/Data/1.mp3" ]] || { cat "$scratch/desk.log"; fail "no files in $data"; }
cmp "$data/help.html" "$source_dir/desk/media/help.html" || fail "help page written differently"
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "tamseldesk did not end on SIGTERM"
wait "$pid" || true
pid=""
[[ -f "$data/Mset.txt" ]] || { cat "$scratch/desk.log"; fail "settings not saved in $data"; }
leftovers=$(find "$root/usr/bin" -mindepth 1 ! -name 'tamsel*')
[[ -z "$leftovers" ]] || fail "files written beside the installed program: $leftovers"
echo "package ok: $(basename "$deb")"
