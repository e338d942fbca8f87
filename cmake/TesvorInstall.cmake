# The installed layout. The programs find their data files (Highlight.dat and the other
# data/*.dat) beside their executable, so programs and data files share one program
# folder; bin/ holds relative links to the programs, and share/ the desktop entry and
# the icons.
#
#   <prefix>/lib/tesvor/     tesvor-editor, tesvor-cli, *.dat
#   <prefix>/bin/            tesvor-editor, tesvor-cli -> ../lib/tesvor/...
#   <prefix>/share/applications/tesvor-editor.desktop
#   <prefix>/share/icons/hicolor/<size>/apps/tesvor-editor.{png,svg}
include(GNUInstallDirs)
set(TESVOR_PROGRAM_DIR "lib/tesvor" CACHE STRING "Program folder, relative to the install prefix")
set(TESVOR_DATA_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../data")
cmake_path(NORMAL_PATH TESVOR_DATA_SOURCE_DIR)

# Installs TARGET's executable into the program folder and a relative link to it into
# bin/. The link is made at install time under DESTDIR and the prefix, so it is the
# same for `cmake --install --prefix` and for the packages.
function(tesvor_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TESVOR_PROGRAM_DIR})
  file(RELATIVE_PATH link_target "/${CMAKE_INSTALL_BINDIR}" "/${TESVOR_PROGRAM_DIR}/${target}")
  install(CODE "
    set(link_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link_dir}/${target} -> ${link_target}\")
    file(MAKE_DIRECTORY \"\${link_dir}\")
    file(REMOVE \"\${link_dir}/${target}\")
    file(CREATE_LINK \"${link_target}\" \"\${link_dir}/${target}\" SYMBOLIC)
  ")
endfunction()

# Installs the desktop entry and the hicolor icons of the editor.
function(tesvor_install_desktop_entry)
  install(FILES "${TESVOR_DATA_SOURCE_DIR}/tesvor-editor.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  file(GLOB icon_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${TESVOR_DATA_SOURCE_DIR}/icons/*")
  foreach(dir IN LISTS icon_dirs)
    file(GLOB icons "${dir}/tesvor-editor.*")
    get_filename_component(size "${dir}" NAME)
    install(FILES ${icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
endfunction()

# Every shipped data file goes beside the programs; a new data/*.dat is picked up at
# the next configure, which the glob triggers by itself.
file(GLOB TESVOR_DATA_FILES CONFIGURE_DEPENDS "${TESVOR_DATA_SOURCE_DIR}/*.dat")
install(FILES ${TESVOR_DATA_FILES} DESTINATION ${TESVOR_PROGRAM_DIR})
