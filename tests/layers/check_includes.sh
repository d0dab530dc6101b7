#!/bin/bash
# Every include of a library header names its layer (<kiv/LAYER/name.h>), and every folder of the
# product includes only its own headers and those of the layers below it:
#   core <- winapi <- backend (Qt), and core, winapi <- ui <- help (the component)
#   <- helpfiles (help tables in files) <- editor <- tools; help <- demo, examples;
#   help, helpfiles <- qtface (the Qt face), which reaches the backend through its bridge only.
# A header included by a quoted name is one of the folder's own; a private header of another
# folder is reached only as the target that offers it names it.
# Usage: check_includes.sh PROJECT_ROOT
set -u
root=${1:?usage: check_includes.sh PROJECT_ROOT}
declare -A allowed=(
  [classlib/core]="core"
  [classlib/winapi]="winapi core"
  [classlib/backend]="winapi core"
  [classlib/ui]="ui winapi core"
  [component]="help ui winapi core"
  [helpfiles]="helpfiles help ui winapi core"
  [editor]="editor helpfiles help ui winapi core"
  [tools]="editor helpfiles help ui winapi core"
  [qtface]="qtface helpfiles help ui winapi core"
  [demo]="help ui winapi core"
  [examples/hello]="help ui winapi core"
  [examples/qtwidgets]="qtface"
)
# Headers of a layer that another folder may include, by the target that offers them.
declare -A offered=([qtface]="backend/qtbridge.h")
faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || fault "$folder: no such folder"
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      n=${line%%:*}
      text=${line#*:}
      where="${file#$root/}:$n"
      if [[ $text =~ \#include\ *\<kiv/([a-z]+)/([a-z0-9_]+\.h)\> ]]; then
        layer=${BASH_REMATCH[1]}
        header="$layer/${BASH_REMATCH[2]}"
        if [[ " ${allowed[$folder]} " == *" $layer "* ]]; then
          :
        elif [[ " ${offered[$folder]:-} " == *" $header "* ]]; then
          :
        else
          fault "$where: $folder includes a layer above it or another's own header: $text"
        fi
      elif [[ $text =~ \#include\ *\"([^\"]*)\" ]]; then
        name=${BASH_REMATCH[1]}
        if [[ $name == */* ]]; then
          fault "$where: an include by a relative path: $text"
        elif [ ! -e "$root/$folder/$name" ]; then
          fault "$where: a quoted include that is not the folder's own: $text"
        fi
      fi
    done < <(grep -n '^ *# *include' "$file")
  done
done
# Every folder with code of the product's is checked.
while IFS= read -r dir; do
  rel=${dir#$root/}
  [ -n "${allowed[$rel]+x}" ] || fault "$rel: a folder of the product that the layer check does not know"
done < <(find "$root/classlib" "$root/component" "$root/helpfiles" "$root/editor" "$root/tools" \
  "$root/qtface" "$root/demo" "$root/examples" -name '*.cpp' -printf '%h\n' | sort -u)
[ "$faults" -eq 0 ] && echo "every include points down" || exit 1
