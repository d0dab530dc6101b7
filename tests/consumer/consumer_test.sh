#!/bin/bash
# The installed library used by other CMake projects, each step one test:
#   install          the build installed into PREFIX afresh, laid out as a consumer expects
#   core_without_qt  core/ configured and built where Qt cannot be found, and run
#   ui_own_headers   ui/, with headers named as the library's, built and run offscreen
#   qt_face          qtface/, a plain Qt Widgets program with KivHelp::QtFace, built and run offscreen
#   kivform          the installed form tool checks descriptions, away from the build tree
#   exports          the shared libraries export their API and not the rest
#   qmake            qmake/, the Qt face's consumer built by qmake through pkg-config, and run
#   make             make/, the core's consumer built by plain Make through pkg-config, and run
# Usage: consumer_test.sh SETTINGS STEP     (SETTINGS: written by CMake, see CMakeLists.txt)
set -u
SETTINGS=${1:?usage: consumer_test.sh SETTINGS STEP}
STEP=${2:?usage: consumer_test.sh SETTINGS STEP}
# shellcheck source=/dev/null
source "$SETTINGS"
HERE=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*"
  exit 1
}

# step WHAT COMMAND...: runs COMMAND quietly; on failure shows its output and fails.
step() {
  local what=$1
  shift
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    fail "$what"
  fi
  rm -f "$log"
  echo "ok: $what"
}

# configure_build NAME [CMAKE ARGS...]: a fresh build of the consumer project NAME/ in WORK/NAME,
# against PREFIX and nothing else.
configure_build() {
  local name=$1
  shift
  local dir=$WORK/$name
  rm -rf "$dir"
  local args=(-S "$HERE/$name" -B "$dir" -G "$GENERATOR" -DCMAKE_PREFIX_PATH="$PREFIX"
    -DCMAKE_CXX_COMPILER="$CXX")
  [ -n "$BUILD_TYPE" ] && args+=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE")
  [ -n "$CXX_FLAGS" ] && args+=(-DCMAKE_CXX_FLAGS="$CXX_FLAGS")
  step "configure $name" cmake "${args[@]}" "$@"
  local found
  found=$(sed -n 's/^KivHelp_DIR:PATH=//p' "$dir/CMakeCache.txt")
  [[ $found == "$PREFIX"/* ]] || fail "$name found the package in $found, not under $PREFIX"
  step "build $name" cmake --build "$dir"
}

# Mounts an empty folder over each existing path of QT_HIDE (an empty file over a file), in the
# current mount namespace. A path inside one hidden before is gone already and skipped.
hide_qt() {
  local path
  for path in "${QT_HIDE[@]}"; do
    if [ -d "$path" ]; then
      mount -t tmpfs -o size=64k,mode=755 kiv-no-qt "$path" || fail "cannot hide $path"
    elif [ -f "$path" ]; then
      mount --bind /dev/null "$path" || fail "cannot hide $path"
    fi
  done
}

# How this process can get a mount namespace of its own: as root, or as root of a user namespace
# where the kernel allows them; nothing when neither works.
namespace_command() {
  command -v unshare >/dev/null && command -v mount >/dev/null || return 1
  if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    echo "unshare --mount --propagation private"
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "unshare --user --map-root-user --mount"
  else
    return 1
  fi
}

# uses_face PROGRAM: a program of the Qt face loads the face's library from PREFIX (with shared
# libraries), and says how big it is.
uses_face() {
  local program=$1 found
  echo "$(basename "$program"): $(stat -c %s "$program") bytes," \
    "$(size -A "$program" | awk '$1 == ".text" { print $2 }') of them code"
  [ "$SHARED" = ON ] || return 0
  found=$(ldd "$program" | awk '$1 == "libkivqtface.so.'"$SOVERSION"'" { print $3 }')
  [[ $found == "$PREFIX"/* ]] ||
    fail "the program does not load the Qt face from $PREFIX: ${found:-not listed}"
  echo "ok: it loads $found"
}

qt_probe() { # prints "Qt6 found: 1" or "Qt6 found: 0"
  rm -rf "$WORK/probe"
  cmake -S "$HERE/noqt_probe" -B "$WORK/probe" -G "$GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" "$@" \
    2>&1 | grep -o 'Qt6 found: [01]'
}

# The core's consumer: built and run; its compile commands name no Qt header folder and the
# program needs no Qt library.
core_consumer() {
  configure_build core -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"
  local commands=$WORK/core/compile_commands.json path
  [ -s "$commands" ] || fail "no compile commands"
  for path in "${QT_HIDE[@]}"; do
    grep -qF -- "$path" "$commands" && fail "the core's compile commands name $path"
  done
  local qt_include='(-I|-isystem) *[^ ]*(/qt6|/Qt[A-Z][A-Za-z]*)([/ "]|$)'
  grep -qE -- "$qt_include" "$commands" &&
    fail "the core's compile commands have a Qt include path: $(grep -oE -- "$qt_include" "$commands")"
  echo "ok: no Qt include path in the compile commands"
  if command -v readelf >/dev/null; then
    readelf -d "$WORK/core/notes" | grep -q 'NEEDED.*libQt' && fail "the core's program links Qt"
    echo "ok: the program needs no Qt library"
  fi
  local out
  out=$("$WORK/core/notes" "$HERE/core/notes.kfm" 2>&1) || fail "notes failed: $out"
  diff <(echo "$out") "$HERE/core/notes.expected" || fail "notes printed something else"
  echo "ok: notes read the description and wrote it back"
}

case $STEP in
install)
  rm -rf "$PREFIX"
  step "install into $PREFIX" cmake --install "$KIV_BUILD" --prefix "$PREFIX"
  for layer in core winapi ui help helpfiles; do
    [ -d "$PREFIX/include/kiv/$layer" ] || fail "no headers under include/kiv/$layer"
  done
  # The backend, the editor and the simulated input are the library's own business:
  # include/kiv/qtface holds the Qt face's one header (and the mark of what it exports).
  [ "$(ls "$PREFIX/include/kiv/qtface" | tr '\n' ' ')" = "export.h popuphelp.h " ] ||
    fail "include/kiv/qtface holds more than the Qt face's header and its export mark"
  for own in backend editor; do
    [ -e "$PREFIX/include/kiv/$own" ] && fail "the headers of $own are installed"
  done
  find "$PREFIX" -name 'libkivsim*' | grep -q . && fail "the input simulation is installed"
  [ -e "$PREFIX/include/kiv/winapi/winsim.h" ] && fail "the input simulation's header is installed"
  # Only the Qt face's header, which Qt programs include, names Qt.
  grep -rlE '^ *# *include *<Q' "$PREFIX/include" --exclude-dir=qtface && fail "installed headers include Qt"
  find "$PREFIX" -path '*/cmake/KivHelp/KivHelpConfig.cmake' | grep -q . || fail "no package"
  [ -x "$PREFIX/bin/kivform" ] || fail "no bin/kivform"
  echo "ok: headers under include/kiv/{core,winapi,ui,help,helpfiles}, none with Qt; package; kivform"
  lib=$PREFIX/$LIBDIR
  for pc in kivhelp-core kivhelp-classes kivhelp kivhelp-files kivhelp-qt; do
    [ -f "$lib/pkgconfig/$pc.pc" ] || fail "no $LIBDIR/pkgconfig/$pc.pc"
  done
  echo "ok: pkg-config files"
  for name in kivcore kivui kivhelp kivhelpfiles kivqtface; do
    if [ "$SHARED" = ON ]; then
      [ -f "$lib/lib$name.so.$VERSION" ] || fail "no lib$name.so.$VERSION"
      [ "$(readlink "$lib/lib$name.so.$SOVERSION")" = "lib$name.so.$VERSION" ] ||
        fail "lib$name.so.$SOVERSION does not name lib$name.so.$VERSION"
      [ "$(readlink "$lib/lib$name.so")" = "lib$name.so.$SOVERSION" ] ||
        fail "lib$name.so does not name lib$name.so.$SOVERSION"
      soname=$(readelf -d "$lib/lib$name.so.$VERSION" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
      [ "$soname" = "lib$name.so.$SOVERSION" ] || fail "lib$name.so.$VERSION has SONAME '$soname'"
      [ -e "$lib/lib$name.a" ] && fail "lib$name.a is installed beside the shared library"
    else
      [ -f "$lib/lib$name.a" ] || fail "no lib$name.a"
    fi
  done
  if [ "$SHARED" = ON ]; then
    echo "ok: shared libraries lib*.so -> lib*.so.$SOVERSION -> lib*.so.$VERSION, by SONAME"
  else
    echo "ok: static libraries"
  fi
  ;;

core_without_qt)
  # A finder that can find Qt here must find it: else its "not found" below would prove nothing.
  [ "$(qt_probe)" = "Qt6 found: 1" ] || fail "the probe does not find Qt even where it is installed"
  if ns_line=$(namespace_command); then
    read -ra ns <<<"$ns_line"
    echo "Qt hidden in a private mount namespace (${ns[*]}): ${#QT_HIDE[@]} paths"
    "${ns[@]}" bash "$0" "$SETTINGS" core-hidden || exit 1
  else
    echo "NOTE: no mount namespace to be had (not root, no user namespaces); Qt stays installed"
    echo "NOTE: and the consumer is configured with -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON instead"
    [ "$(qt_probe -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)" = "Qt6 found: 0" ] ||
      fail "Qt found although disabled"
    core_consumer -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
  fi
  ;;

core-hidden) # inside the namespace
  hide_qt
  [ "$(qt_probe)" = "Qt6 found: 0" ] || fail "Qt can still be found with its files hidden"
  if command -v pkg-config >/dev/null; then
    pkg-config --exists Qt6Core && fail "pkg-config still finds Qt6Core"
  fi
  echo "ok: find_package(Qt6) fails here"
  core_consumer
  ;;

ui_own_headers)
  configure_build ui
  out=$(QT_QPA_PLATFORM=offscreen "$WORK/ui/consumer" 2>&1) || fail "the consumer failed: $out"
  echo "$out"
  grep -q "^library form MainForm 'A consumer of the library' shown=1, 1 control(s), clicks=1" \
    <<<"$out" || fail "the library's form did not come up as described"
  grep -q "^own form Settings with 2 controls, 1 window(s)" <<<"$out" ||
    fail "the program's own names went wrong"
  ;;

qt_face)
  configure_build qtface
  out=$(QT_QPA_PLATFORM=offscreen "$WORK/qtface/consumer" 2>&1) || fail "the consumer failed: $out"
  echo "$out"
  grep -qx "ok: \"Sends the order.\" 7; inside: \"The group's help.\"" <<<"$out" ||
    fail "the Qt face gave other help"
  uses_face "$WORK/qtface/consumer"
  ;;

exports)
  [ "$SHARED" = ON ] || { echo "SKIP: the libraries are static"; exit 77; }
  lib=$PREFIX/$LIBDIR
  # What a library defines for others, demangled: functions and objects (T, D, B, R; the weak
  # definitions of inline functions and type information come wherever they are used).
  defined() {
    nm -DC --defined-only "$lib/$1" | awk '$2 ~ /^[TDBR]$/ { $1 = $2 = ""; print substr($0, 3) }'
  }
  # Besides kiv::PopupHelp's own, only the linker's and the sanitizers' symbols.
  own='^((typeinfo|typeinfo name|vtable) for )?kiv::PopupHelp(::|$)'
  tools='^(_init|_fini|_edata|_end|__bss_start)$|^__(odr_)?asan'
  others=$(defined libkivqtface.so | grep -vE "$own|$tools")
  [ -z "$others" ] || fail "the Qt face exports more than kiv::PopupHelp: $(head -5 <<<"$others")"
  defined libkivqtface.so | grep -q '^kiv::PopupHelp::staticMetaObject$' ||
    fail "the Qt face does not export kiv::PopupHelp's meta-object"
  echo "ok: the Qt face exports kiv::PopupHelp alone"
  # Of the backend inside kivui, only the calls the Qt face makes.
  bridge=$(defined libkivui.so | grep '^kiv::backend::' | sed 's/(.*//' | sort | tr '\n' ' ')
  calls=(EnsureApplication IsBackendWidget SetOwnerWidget WidgetAtPoint WidgetOfWindow)
  [ "$bridge" = "$(printf 'kiv::backend::%s ' "${calls[@]}")" ] ||
    fail "kivui exports of its backend: $bridge"
  echo "ok: kivui exports of its backend the Qt face's five calls"
  # The public API is there: a class, a platform call, the core's exceptions' type information.
  defined libkivui.so | grep -q '^kiv::TForm::TForm(' || fail "kivui does not export TForm"
  defined libkivui.so | grep -q '^kiv::CreateWindowEx(' ||
    fail "kivui does not export CreateWindowEx"
  nm -DC --defined-only "$lib/libkivcore.so" | grep -q ' typeinfo for kiv::Exception$' ||
    fail "kivcore does not export kiv::Exception's type information"
  echo "ok: the classes, the platform calls and the exceptions' type information are exported"
  # The type information of events and classes is a static of an inline function, one per
  # library that uses it; a form description's events are bound by comparing it, so each must be
  # exported to be one in the program. (Needs the libraries' symbol tables: not stripped.)
  for name in kivcore kivui kivhelp kivhelpfiles kivqtface; do
    all=$(nm -C "$lib/lib$name.so" 2>/dev/null | grep -E '(TypeInfo|ClassTypeInfo<.*>)\(\)::Info$' |
      sed 's/^[0-9a-f]* . //' | sort)
    [ -n "$all" ] || continue
    hidden=$(comm -23 <(echo "$all") <(nm -DC --defined-only "$lib/lib$name.so" |
      sed 's/^[0-9a-f]* . //' | sort))
    [ -z "$hidden" ] || fail "lib$name.so hides type information: $(head -3 <<<"$hidden")"
  done
  echo "ok: the type information of events and classes is exported"
  ;;

qmake)
  [ -n "$QMAKE" ] || { echo "SKIP: no qmake6 (Debian package qmake6)"; exit 77; }
  dir=$WORK/qmake
  rm -rf "$dir"
  mkdir -p "$dir"
  export PKG_CONFIG_PATH=$PREFIX/$LIBDIR/pkgconfig
  args=("QMAKE_CXX=$CXX" "QMAKE_LINK=$CXX" "QMAKE_CXXFLAGS+=$CXX_FLAGS" "QMAKE_LFLAGS+=$CXX_FLAGS")
  # Static libraries need what they link themselves, too (qmake's own pkg-config command).
  [ "$SHARED" = ON ] || args+=("PKG_CONFIG=pkg-config --static")
  # shellcheck disable=SC2016 # expanded by the inner shell
  step "qmake consumer.pro" bash -c 'cd "$1" && shift && "$@"' qmake "$dir" "$QMAKE" \
    "$HERE/qmake/consumer.pro" "${args[@]}"
  step "make" make -C "$dir"
  export LD_LIBRARY_PATH=$PREFIX/$LIBDIR
  out=$(QT_QPA_PLATFORM=offscreen "$dir/consumer" 2>&1) || fail "the consumer failed: $out"
  echo "$out"
  grep -qx "ok: \"Sends the order.\" 7; inside: \"The group's help.\"" <<<"$out" ||
    fail "the Qt face gave other help"
  uses_face "$dir/consumer"
  ;;

make)
  dir=$WORK/make
  rm -rf "$dir"
  mkdir -p "$dir"
  export PKG_CONFIG_PATH=$PREFIX/$LIBDIR/pkgconfig
  flags=()
  [ "$SHARED" = ON ] || flags=(PKG_CONFIG_FLAGS=--static)
  pkg-config --cflags --libs kivhelp-core | grep -qi qt && fail "kivhelp-core names Qt"
  echo "ok: kivhelp-core names no Qt"
  step "make notes" env CXXFLAGS="$CXX_FLAGS" LDFLAGS="$CXX_FLAGS" \
    make -C "$dir" -f "$HERE/make/Makefile" SRC="$HERE/core" CXX="$CXX" "${flags[@]}"
  out=$(LD_LIBRARY_PATH=$PREFIX/$LIBDIR "$dir/notes" "$HERE/core/notes.kfm" 2>&1) ||
    fail "notes failed: $out"
  diff <(echo "$out") "$HERE/core/notes.expected" || fail "notes printed something else"
  echo "ok: notes read the description and wrote it back"
  ;;

kivform)
  # Each case: a description in kivform/, the exit status the tool must give, and a part of what
  # it must say (empty: anything).
  cases=(
    "library-classes.kfm|0|"
    "own-classes.kfm|0|read generically: TMyForm TMyPanel"
  )
  tool=$PREFIX/bin/kivform
  [ -x "$tool" ] || fail "no $tool"
  if command -v readelf >/dev/null; then
    readelf -d "$tool" | grep -E 'R(UN)?PATH' | grep -qF "$KIV_BUILD" &&
      fail "the installed kivform looks for libraries in the build tree"
  fi
  # With a mount namespace, the tool runs from a view of the prefix with the build tree and the
  # sources hidden; else from the prefix as it is.
  away=$(mktemp -d)
  trap 'rm -rf "$away"' EXIT
  mkdir -p "$away/prefix" "$away/forms"
  cp "$HERE"/kivform/*.kfm "$away/forms/"
  # shellcheck disable=SC2016 # expanded by the inner shell
  run=(bash -c 'cd "$3" && exec "$1" --check "$2"' kivform "$tool")
  tail=()
  if ns_line=$(namespace_command); then
    read -ra ns <<<"$ns_line"
    echo "build tree and sources hidden (${ns[*]})"
    # shellcheck disable=SC2016 # expanded by the inner shell
    run=("${ns[@]}" bash -c 'mount --bind "$4" "$5" && mount -t tmpfs kiv-away "$6" &&
      mount -t tmpfs kiv-away "$7" && cd "$3" && exec "$1" --check "$2"' kivform
      "$away/prefix/bin/kivform")
    tail=("$PREFIX" "$away/prefix" "$KIV_BUILD" "$KIV_SOURCE")
  fi
  for c in "${cases[@]}"; do
    IFS='|' read -r file status message <<<"$c"
    out=$("${run[@]}" "$away/forms/$file" "$away" "${tail[@]}" 2>&1)
    got=$?
    [ "$got" -eq "$status" ] || fail "kivform --check $file: status $got, not $status: $out"
    [ -z "$message" ] || grep -qF -- "$message" <<<"$out" ||
      fail "kivform --check $file said: $out"
    echo "ok: kivform --check $file: status $got"
  done
  ;;

*)
  fail "unknown step $STEP"
  ;;
esac
