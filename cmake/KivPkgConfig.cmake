# kiv_pkg_config(NAME LIBRARY DESCRIPTION [REQUIRES pkgs...] [REQUIRES_PRIVATE pkgs...]
#                [STATIC_REQUIRES_PRIVATE pkgs...]): NAME.pc under lib/pkgconfig, for the programs
# that Meson, qmake or plain Make build, with -lLIBRARY. STATIC_REQUIRES_PRIVATE names what only
# the static form of the library needs of its own (pkg-config --static). The file finds the prefix
# from its own place, so that the installed tree may move.
function(kiv_pkg_config name lib description)
  cmake_parse_arguments(ARG "" "" "REQUIRES;REQUIRES_PRIVATE;STATIC_REQUIRES_PRIVATE" ${ARGN})
  set(pc_name ${name})
  set(pc_lib ${lib})
  set(pc_description ${description})
  set(private ${ARG_REQUIRES_PRIVATE})
  if(NOT KIV_SHARED)
    list(APPEND private ${ARG_STATIC_REQUIRES_PRIVATE})
  endif()
  list(JOIN ARG_REQUIRES ", " pc_requires)
  list(JOIN private ", " pc_requires_private)
  # From lib/pkgconfig (or lib/<multiarch>/pkgconfig) up to the prefix.
  file(RELATIVE_PATH pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" pc_up ${pc_up})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kivhelp.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
