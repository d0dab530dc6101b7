# kiv_embed_resources(<out-source> FUNCTION <name> [NAMESPACE <ns>] ENTRIES <type> <name> <file> ...)
# Writes <out-source>, a C++ file whose function <name>() (in namespace <ns> when given)
# registers each file's bytes as the program's resource of that type and name (see
# classlib/core/resources.h).
function(kiv_embed_resources out)
  cmake_parse_arguments(ARG "" "FUNCTION;NAMESPACE" "ENTRIES" ${ARGN})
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
    string(APPEND calls "  kiv::RegisterResource(\"${type}\", \"${name}\", R${index}, ${size});\n")
    math(EXPR index "${index} + 3")
  endwhile()
  set(open "")
  set(close "")
  if(ARG_NAMESPACE)
    set(open "namespace ${ARG_NAMESPACE} {\n")
    set(close "} // namespace ${ARG_NAMESPACE}\n")
  endif()
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated from the files in resources/; do not edit.
#include <kiv/core/resources.h>

namespace {
${body}} // namespace

${open}void ${ARG_FUNCTION}() {
${calls}}
${close}" @ONLY)
endfunction()
