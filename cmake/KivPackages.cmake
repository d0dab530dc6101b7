# Debian packages of this build, made by CPack from the build tree as it stands
# (scripts/packages OUTDIR), one for each install component:
#   libkivhelpN      Runtime      the shared libraries (none while the libraries are static)
#   libkivhelp-dev   Development  headers, archives, the CMake package, kiv_embed_resources
#   kivhelp-tools    Tools        kivform and kivhedit, with their manual pages
#   kivhdemo         Demo         the demonstration, its help file and manual page
# Each package's dependencies on other packages come from what its files link (dpkg-shlibdeps);
# those on ours and on what the headers and the CMake package need are named here.
set(KIV_PACKAGE_MAINTAINER "KivHelp maintainers <kivhelp@example.org>" CACHE STRING
  "The Maintainer field of the Debian packages")
set(KIV_PACKAGE_RELEASE 1)

# The changelog's newest entry is the version the packages carry: the two must agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog kiv_changelog_top LIMIT_COUNT 1)
set(kiv_deb_version ${PROJECT_VERSION}-${KIV_PACKAGE_RELEASE})
if(NOT kiv_changelog_top MATCHES "^kivhelp \\(${kiv_deb_version}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${kiv_changelog_top}\", not with the "
    "package version ${kiv_deb_version}: add an entry for it")
endif()

# The libraries are packaged on their own only when they are shared.
set(kiv_library_targets kivcore kivwinapi kivbackend kivui kivhelp kivhelpfiles kivqtface)
set(kiv_shared_dirs "")
foreach(t ${kiv_library_targets})
  if(TARGET ${t})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      get_target_property(dir ${t} LIBRARY_OUTPUT_DIRECTORY)
      if(NOT dir)
        get_target_property(dir ${t} BINARY_DIR)
      endif()
      list(APPEND kiv_shared_dirs ${dir})
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES kiv_shared_dirs)

# Named after the libraries' SONAME number, as Debian names library packages.
if(DEFINED KIV_SOVERSION)
  set(kiv_runtime_package libkivhelp${KIV_SOVERSION})
else()
  set(kiv_runtime_package libkivhelp${PROJECT_VERSION_MAJOR})
endif()
set(CPACK_COMPONENTS_ALL Development Tools)
set(kiv_on_runtime "")
if(kiv_shared_dirs)
  list(PREPEND CPACK_COMPONENTS_ALL Runtime)
  set(kiv_on_runtime "${kiv_runtime_package} (= ${kiv_deb_version}), ")
endif()
if(TARGET kivhdemo)
  list(APPEND CPACK_COMPONENTS_ALL Demo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivhelp)
set(CPACK_PACKAGE_VENDOR "The KivHelp developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KIV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KIV_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KIV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries, which no installed package has yet: dpkg-shlibdeps finds them in the build
# tree and leaves them to the dependencies named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${kiv_shared_dirs})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

# Qt finds no platform to draw on without its plugins (a recommendation of Qt's, not a link);
# the forms' classic face and the faces standing in for it make the popups look as meant.
set(kiv_gui_depends "qt6-qpa-plugins")
set(kiv_gui_recommends "fonts-wine, fonts-liberation, fonts-dejavu-core")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${kiv_runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS ${kiv_gui_depends})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS ${kiv_gui_recommends})
# ldconfig runs once when dpkg is done, not from each package's scripts.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "context-sensitive popup help for Qt programs - libraries
The popup-help component, the class library it stands on (components,
streams, form descriptions, controls and forms over Qt 6 Widgets) and the Qt
face, which gives a plain Qt Widgets program the same popup.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkivhelp-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The CMake package finds Qt 6 Widgets itself; the archives link libxcb, the shared libraries
# bring it.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${kiv_on_runtime}qt6-base-dev")
if(NOT kiv_shared_dirs)
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", libxcb1-dev")
endif()
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "context-sensitive popup help for Qt programs - development files
Headers, libraries and the CMake package (find_package(KivHelp)) of the
popup-help component, its class library and the Qt face, and
kiv_embed_resources(), which builds form descriptions and other files into a
program.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kivhelp-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS ${kiv_gui_depends})
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS ${kiv_gui_recommends})
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "form tool and popup-help editor
kivform converts form descriptions between their text and binary forms, the
classic one of older programs included, checks and rewrites them, prints,
replaces and checks their help tables, and translates their help texts with
gettext. kivhedit edits a form's help table with a preview of each popup.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME kivhdemo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS ${kiv_gui_depends})
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS ${kiv_gui_recommends})
set(CPACK_COMPONENT_DEMO_DESCRIPTION "demonstration of context-sensitive popup help
A main form, a modal dialog and a modeless window, each with its own help
table: help by F1, by \"What's This?\" and in mouse help mode, with popups
that open the help file at a topic.")

# Whether a program links the shared libraries or the archives is seen in the program: CPack
# asks its files when it makes the packages (cmake/KivPackageLinks.cmake).
if(kiv_shared_dirs)
  set(programs "set(kiv_package_programs_TOOLS \"$<TARGET_FILE:kivform>;$<TARGET_FILE:kivhedit>\")\n")
  if(TARGET kivhdemo)
    string(APPEND programs "set(kiv_package_programs_DEMO \"$<TARGET_FILE:kivhdemo>\")\n")
  endif()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/KivPackagePrograms.cmake CONTENT "${programs}")
  set(CPACK_KIV_PROGRAMS_FILE ${PROJECT_BINARY_DIR}/KivPackagePrograms.cmake)
  set(CPACK_KIV_RUNTIME_DEPENDS "${kiv_runtime_package} (= ${kiv_deb_version})")
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/KivPackageLinks.cmake)
endif()

# Each package's copyright and changelog, where Debian keeps them.
set(kiv_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${kiv_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${kiv_changelog_gz}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${kiv_changelog_gz})
foreach(component ${CPACK_COMPONENTS_ALL})
  string(TOUPPER ${component} upper)
  set(name ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${kiv_changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endforeach()

include(CPack)
