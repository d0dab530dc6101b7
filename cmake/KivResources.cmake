# kiv_embed_resources(<out-source> FUNCTION <name> ENTRIES <type> <name> <file> ...)
# Writes <out-source>, a C++ file whose function <name>() registers each file's bytes as the
# program's resource of that type and name (see classlib/core/resources.h).
function(kiv_embed_resources out)
  cmake_parse_arguments(ARG "" "FUNCTION" "ENTRIES" ${ARGN})
  set(body "")
  set(calls "")
  set(index 0)
  list(LENGTH ARG_ENTRIES n)
  while(index LESS n)
    list(GET ARG_ENTRIES ${index} type)
    math(EXPR i1 "${index} + 1")
    math(EXPR i2 "${index} + 2")
    list(GET ARG_ENTRIES ${i1} name)
    list(GET ARG_ENTRIES ${i2} file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" len)
    math(EXPR size "${len} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "alignas(4) const unsigned char R${index}[] = {${bytes} 0};\n")
    string(APPEND calls "  RegisterResource(\"${type}\", \"${name}\", R${index}, ${size});\n")
    math(EXPR index "${index} + 3")
  endwhile()
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated from the files in resources/; do not edit.
#include \"resources.h\"

namespace {
${body}} // namespace

void ${ARG_FUNCTION}() {
${calls}}
" @ONLY)
endfunction()
