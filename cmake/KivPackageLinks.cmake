# Read by CPack as it makes the packages (CPACK_PROJECT_CONFIG_FILE), where the libraries are
# shared: a package whose programs link them depends on the runtime package of the same version.
# dpkg-shlibdeps cannot say so, since no installed package has them yet; a program that links
# the archives needs no such package.
include(${CPACK_KIV_PROGRAMS_FILE})
foreach(component TOOLS DEMO)
  foreach(program IN LISTS kiv_package_programs_${component})
    execute_process(COMMAND readelf -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "readelf cannot read ${program}")
    endif()
    if(dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libkiv")
      set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS
        "${CPACK_KIV_RUNTIME_DEPENDS}, ${CPACK_DEBIAN_${component}_PACKAGE_DEPENDS}")
      break()
    endif()
  endforeach()
endforeach()
