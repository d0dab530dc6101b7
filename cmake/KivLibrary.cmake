# kiv_library(NAME OBJECTS objects... [ARCHIVE] [EXPORT_NAME name] [PUBLIC libs...]
#             [PRIVATE libs...])
# An installed library of the project, made of the objects of the OBJECT libraries named (each
# compiled once, position-independent, with hidden visibility), in two forms:
#   NAME         what is installed and what programs link: shared (NAME.so.SOVERSION) with
#                KIV_SHARED, else static;
#   NAME_static  the same objects archived, for the programs that reach inside the library (the
#                tests, the input simulation and what links it); NAME itself when NAME is static.
# Libraries named PUBLIC or PRIVATE that are the project's own (kiv...) are linked in the same form
# as the one linking them, so that no program holds both forms of one library. The OBJECT
# libraries carry the usage requirements (include roots, Qt), which reach the programs of the build
# tree that link NAME; installed, NAME offers the installed headers. ARCHIVE: NAME is static in
# any case, a part of the project's own programs over the shared libraries (not installed).
function(kiv_library name)
  cmake_parse_arguments(ARG "ARCHIVE" "EXPORT_NAME" "OBJECTS;PUBLIC;PRIVATE" ${ARGN})
  if(KIV_SHARED)
    if(ARG_ARCHIVE)
      add_library(${name} STATIC)
    else()
      add_library(${name} SHARED)
      set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
        SOVERSION ${KIV_SOVERSION})
    endif()
    add_library(${name}_static STATIC)
    set(forms ${name} ${name}_static)
  else()
    add_library(${name} STATIC)
    add_library(${name}_static ALIAS ${name})
    set(forms ${name})
  endif()
  if(ARG_EXPORT_NAME)
    set_target_properties(${name} PROPERTIES EXPORT_NAME ${ARG_EXPORT_NAME})
  endif()
  foreach(form IN LISTS forms)
    set(suffix "")
    if(form STREQUAL "${name}_static")
      set(suffix _static)
    endif()
    foreach(objects IN LISTS ARG_OBJECTS)
      target_link_libraries(${form} PUBLIC $<BUILD_INTERFACE:${objects}>)
    endforeach()
    target_include_directories(${form} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    foreach(scope PUBLIC PRIVATE)
      foreach(lib IN LISTS ARG_${scope})
        if(lib MATCHES "^kiv")
          set(lib ${lib}${suffix})
        endif()
        target_link_libraries(${form} ${scope} ${lib})
      endforeach()
    endforeach()
  endforeach()
endfunction()

# kiv_objects(NAME sources...): the OBJECT library NAME that kiv_library builds from.
function(kiv_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
