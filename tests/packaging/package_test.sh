#!/usr/bin/env bash
# package_test.sh (BUILD_DIR | PACKAGE.deb) SOURCE_DIR
# What an installed copy holds and does, from `cmake --install` of a build
# folder (ctest: nothing is built, only copied) or from Debian's package
# (scripts/package: its control fields too). Exactly the files it should,
# menu entries with a name in every locale, AppStream metadata that
# validates, SVG icons that match the PNGs, manual pages whose Chinese has no
# stray spaces; the programs answer --help, --version and an unknown option
# without a display and hold no path of the build machine; tamseldesk's
# read-only commands write nothing; and the installed tamseldesk starts (with
# no sound server and no GStreamer plugins), keeps its files in the user's
# data folder and runs until it is told to end.
set -euo pipefail
from=$1
source_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  declare -F stop_virtual_display >/dev/null && stop_virtual_display
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
programs=(tamseldesk tamselhub tamseljudge)
version=$(sed -n 's/^project(tamsel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
root="$scratch/root"
docs=(help.html)

# --- the installed tree
if [[ $from == *.deb ]]; then
  deb=$(cd "$(dirname "$from")" && pwd)/$(basename "$from")
  build=""
  field() { dpkg-deb -f "$deb" "$1"; }
  [[ $(field Package) == tamsel && $(field Version) == "$version" ]] || fail "package $(field Package) $(field Version)"
  [[ $(field Architecture) == $(dpkg --print-architecture) ]] || fail "architecture $(field Architecture)"
  [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] || fail "maintainer $(field Maintainer)"
  depends=$(field Depends)
  echo "Depends: $depends"
  echo "Recommends: $(field Recommends)"
  # Found by dpkg-shlibdeps, and what the programs load at run time.
  for needed in libc6 libqt6widgets6 libqt6network6 libqt6websockets6 libqrencode4 'fonts-noto-cjk | fonts-wqy-zenhei' qt6-translations-l10n; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
  done
  [[ ", $(field Recommends)," == *", qt6-wayland,"* ]] || fail "qt6-wayland is not recommended"
  while IFS= read -r line; do
    (( ${#line} <= 80 )) || fail "description line longer than 80: $line"
  done <<<"$(field Description)"
  # Nothing to run at install or removal: no shared library in a library path.
  control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
  [[ $control_files == "control md5sums " ]] || fail "control archive holds: $control_files"
  dpkg-deb -x "$deb" "$root"
  docs+=(copyright changelog.gz)
else
  build=$(cd "$from" && pwd)
  # Stripped, as a package is: the debugging data names the build folder.
  cmake --install "$build" --prefix "$root/usr" --strip >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }
fi
[[ $(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version) == "$version" ]] \
  || fail "debian/changelog is not for $version"

# --- exactly these files
components=(org.example.tamsel.desk org.example.tamsel.hub org.example.tamsel.judge)
{
  for program in "${programs[@]}"; do
    echo "./usr/bin/$program"
    echo "./usr/share/applications/$program.desktop"
    echo "./usr/share/man/man1/$program.1.gz"
    for size in 16 22 24 32 48 64 128 256; do
      echo "./usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
    done
    echo "./usr/share/icons/hicolor/scalable/apps/$program.svg"
  done
  for component in "${components[@]}"; do echo "./usr/share/metainfo/$component.metainfo.xml"; done
  echo "./usr/lib/$multiarch/tamsel/tamseldesk-music.so"
  for doc in "${docs[@]}"; do echo "./usr/share/doc/tamsel/$doc"; done
} | sort >"$scratch/expected"
(cd "$root" && find . ! -type d | sort) >"$scratch/listed"
diff "$scratch/expected" "$scratch/listed" || fail "the installed files differ from the list above"
cmp "$root/usr/share/doc/tamsel/help.html" "$source_dir/desk/media/help.html" || fail "help page missing"

# --- the installed tamseldesk, run by a user with an empty home folder, on a
# machine with no sound server and no GStreamer plugins. It is watched from
# here to the end: the checks below run while it does.
source "$source_dir/scripts/xvfb.sh"
XVFB_NO_TRAY=1 XVFB_NO_COMPOSITOR=1 start_virtual_display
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
desk_ended() {
  local status=0
  wait "$pid" || status=$?
  pid=""
  cat "$scratch/desk.log"
  fail "tamseldesk ended $1 (status $status)"
}

# --- menu entries: a name and a comment in English for every locale, and
# the Chinese for the Chinese ones
for program in "${programs[@]}"; do
  entry="$root/usr/share/applications/$program.desktop"
  desktop-file-validate "$entry" || fail "$program.desktop does not validate"
  grep -q "^Exec=$program$" "$entry" || fail "$program.desktop does not start $program"
  grep -q "^Icon=$program$" "$entry" || fail "$program.desktop does not show its own icon"
  for key in Name Comment; do
    grep -qP "^$key=[\\x20-\\x7e]+$" "$entry" || fail "$program.desktop has no English $key"
    for locale in zh_CN zh_TW; do
      LC_ALL=C.UTF-8 grep -qP "^$key\\[$locale\\]=.*\\p{Han}" "$entry" || fail "$program.desktop has no $key[$locale]"
    done
  done
done

# --- AppStream: each program's metadata validates and names its program
for component in "${components[@]}"; do
  file="$root/usr/share/metainfo/$component.metainfo.xml"
  appstreamcli validate --no-net --no-color "$file" >"$scratch/appstream.log" 2>&1 \
    || { cat "$scratch/appstream.log"; fail "$component does not validate"; }
  program=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$file")
  [[ -x "$root/usr/bin/$program" ]] || fail "$component provides '$program', which is not installed"
  grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$file" || fail "$component's menu entry"
  grep -q "<release version=\"$version\"" "$file" || fail "$component has no release $version"
done

# --- icons: every size of PNG, and an SVG drawn like them
for program in "${programs[@]}"; do
  for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$program icon ${size}x${size} has the wrong size"
  done
  svg="$root/usr/share/icons/hicolor/scalable/apps/$program.svg"
  [[ $(identify -format '%wx%h' "$svg") == 256x256 ]] || fail "$program.svg is not 256x256"
  rsvg-convert -w 256 -h 256 "$svg" -o "$scratch/$program-svg.png"
  # compare's status is 1 for pictures that differ at all: the figure tells.
  difference=$( (compare -metric RMSE "$scratch/$program-svg.png" \
    "$root/usr/share/icons/hicolor/256x256/apps/$program.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\))/\1/p')
  awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.03) }' \
    || fail "$program.svg is not drawn like its PNG (RMSE $difference)"
done
icons=$(for program in "${programs[@]}"; do md5sum <"$root/usr/share/icons/hicolor/48x48/apps/$program.png"; done | sort -u | wc -l)
[[ $icons -eq 3 ]] || fail "the programs share an icon"

# --- manual pages: no warning, and no space next to a Chinese character or
# mark unless Latin text stands on the other side; as groff makes them, as man
# shows them, and as a Chinese user's man does (when the machine has no
# zh_CN.UTF-8 locale, one made here; kept in the build folder for the next run)
locales="${build:-$scratch}/tests/packaging/locale"
if locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  chinese=(env -u LC_ALL -u LC_MESSAGES LANG=zh_CN.UTF-8)
else
  if [[ ! -d "$locales/zh_CN.UTF-8" ]]; then
    mkdir -p "$locales" "$scratch/locale"
    localedef -i zh_CN -f UTF-8 "$scratch/locale/zh_CN.UTF-8" >/dev/null 2>&1 \
      || fail "no zh_CN.UTF-8 locale and none can be made (scripts/deps installs locales)"
    mv "$scratch/locale/zh_CN.UTF-8" "$locales/" 2>/dev/null || [[ -d "$locales/zh_CN.UTF-8" ]]
  fi
  chinese=(env -u LC_ALL -u LC_MESSAGES LOCPATH="$locales" LANG=zh_CN.UTF-8)
fi
cjk='[\p{Han}\x{3000}-\x{303f}\x{ff00}-\x{ffef}]'
mark='[\x{3000}-\x{303f}\x{ff00}-\x{ffef}]'
stray="$cjk +$cjk|$mark +\\S|\\S +$mark"
for program in "${programs[@]}"; do
  page="$root/usr/share/man/man1/$program.1.gz"
  man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z "$man_warnings" ]] || fail "$program.1: $man_warnings"
  man_warnings=$("${chinese[@]}" MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z "$man_warnings" ]] || fail "$program.1 in Chinese: $man_warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -bx >"$scratch/man.txt"
  "${chinese[@]}" MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx >"$scratch/man-zh.txt"
  zcat "$page" | groff -Kutf8 -Tutf8 -P-cbou -man 2>/dev/null >"$scratch/groff.txt"
  for rendered in "$scratch/man.txt" "$scratch/man-zh.txt" "$scratch/groff.txt"; do
    grep -q '说明' "$rendered" || fail "$program.1 rendered without its Chinese"
    ! LC_ALL=C.UTF-8 grep -nP "$stray" "$rendered" || fail "$program.1: stray spaces in the Chinese above"
  done
done

# --- without any display: --help, --version and an unknown option; no path of
# the build machine in what was installed
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for program in "${programs[@]}"; do
  for option in --help --version; do
    out=$("${nodisplay[@]}" "$root/usr/bin/$program" "$option" 2>"$scratch/err") \
      || fail "$program $option failed: $(cat "$scratch/err")"
    case $option in
      --help) [[ $out == *"Usage: $program"*"--version"* ]] || fail "$program --help: $out" ;;
      --version) [[ $out == "$program $version" ]] || fail "$program --version: $out" ;;
    esac
  done
  status=0
  out=$("${nodisplay[@]}" "$root/usr/bin/$program" -platform xcb --bogus 2>"$scratch/err") || status=$?
  [[ $status -eq 2 && -z $out && $(wc -l <"$scratch/err") -eq 1 ]] && grep -q -- '"--bogus"' "$scratch/err" \
    || fail "$program --bogus: status $status, $out$(cat "$scratch/err")"
done
for file in "${programs[@]/#/$root/usr/bin/}" "$root/usr/lib/$multiarch/tamsel/tamseldesk-music.so"; do
  for path in ${build:+"$build"} "$source_dir"; do
    ! grep -aqF "$path" "$file" || fail "$(basename "$file") holds the build path $path"
  done
done

# --- tamseldesk's read-only commands, for a user who never started it: the
# wrong argument named, and nothing written
fresh="$scratch/fresh-home"
mkdir -p "$fresh"
asked() { "${nodisplay[@]}" -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$fresh" "$root/usr/bin/tamseldesk" "$@"; }
asked --upcoming >/dev/null || fail "tamseldesk --upcoming for a new user"
asked --reminders >/dev/null || fail "tamseldesk --reminders for a new user"
status=0
asked --upcoming abc 2>"$scratch/err" || status=$?
[[ $status -eq 2 ]] && grep -q 'DAYS is "abc"' "$scratch/err" || fail "--upcoming abc: $status $(cat "$scratch/err")"
made=$(cd "$fresh" && find . -mindepth 1)
[[ -z "$made" ]] || fail "read-only commands made: $made"

# --- back to the running tamseldesk: its files in the data folder, the
# sound module loaded from the installed tree (the player then fails)...
for _ in $(seq 200); do
  [[ -f "$data/help.html" && -f "$data/说明.txt" && -f "$data/Data/1.mp3" ]] && break
  kill -0 "$pid" 2>/dev/null || desk_ended "at start"
  sleep 0.1
done
[[ -f "$data/help.html" && -f "$data/Data/1.mp3" ]] || { cat "$scratch/desk.log"; fail "no files in $data"; }
cmp "$data/help.html" "$source_dir/desk/media/help.html" || fail "help page written differently"
for _ in $(seq 100); do
  grep -q tamseldesk-music "/proc/$pid/maps" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || desk_ended "before playing"
  sleep 0.1
done
grep -q "$root/usr/lib/$multiarch/tamsel/tamseldesk-music.so" "/proc/$pid/maps" \
  || fail "the sound module was not loaded from the installed tree"
# ...and alive all along: it ends on SIGTERM through its own handler, which
# saves the settings and returns 0. A crash at any time before shows in the
# status.
kill -0 "$pid" 2>/dev/null || desk_ended "for want of sound"
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "tamseldesk did not end on SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 0 ]] || { cat "$scratch/desk.log"; fail "tamseldesk ended with status $status"; }
[[ -f "$data/Mset.txt" ]] || { cat "$scratch/desk.log"; fail "settings not saved in $data"; }
leftovers=$(find "$root/usr/bin" -mindepth 1 ! -name 'tamsel*')
[[ -z "$leftovers" ]] || fail "files written beside the installed program: $leftovers"
echo "package ok: ${deb:-cmake --install $build}"
