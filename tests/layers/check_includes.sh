#!/bin/bash
# Every include of a library header names its layer (<kiv/LAYER/name.h>), and a layer includes
# only its own headers and those of the layers below it:
#   core <- winapi <- qt (the backend), and core, winapi <- ui <- help (the component)
#   <- helpfiles (help tables in files) <- editor.
# Usage: check_includes.sh PROJECT_ROOT
set -u
root=${1:?usage: check_includes.sh PROJECT_ROOT}
declare -A allowed=(
  [classlib/core]="core"
  [classlib/winapi]="winapi core"
  [classlib/qt]="winapi core"
  [classlib/ui]="ui winapi core"
  [component]="help ui winapi core"
  [helpfiles]="helpfiles help ui winapi core"
  [editor]="editor helpfiles help ui winapi core"
)
faults=0
for folder in "${!allowed[@]}"; do
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      n=${line%%:*}
      text=${line#*:}
      if [[ $text =~ \#include\ *\<kiv/([a-z]+)/ ]]; then
        layer=${BASH_REMATCH[1]}
        if [[ " ${allowed[$folder]} " != *" $layer "* ]]; then
          echo "${file#$root/}:$n: $folder includes the layer above it: $text"
          faults=$((faults + 1))
        fi
      elif [[ $text =~ \#include\ *\"[^\"]*/ ]]; then
        echo "${file#$root/}:$n: an include by a relative path: $text"
        faults=$((faults + 1))
      fi
    done < <(grep -n '^ *# *include' "$file")
  done
done
[ "$faults" -eq 0 ] && echo "every include points down" || exit 1
