# `cmake --install build --prefix P`: the game as a desktop program. The program itself goes into
# a folder of its own (it is started through the launcher, never directly), its data file, setting
# and patch set into P/share/snoff, where the launcher runs it.
include(GNUInstallDirs)

set(SNOFF_INSTALL_PROGRAMDIR "lib/snoff" CACHE STRING
    "Folder of the game program, below the prefix (the launcher starts it)")
set(SNOFF_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/snoff" CACHE STRING
    "Folder of image1.dat, snoff.cfg and patches.dat, below the prefix")

# One desktop icon per size the icon theme looks in; the ship is 32 pixels, scaled whole.
set(SNOFF_ICON_SIZES 32 64 128)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../packaging ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS snoff RUNTIME DESTINATION ${SNOFF_INSTALL_PROGRAMDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/snoff DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/image1.dat ${CMAKE_BINARY_DIR}/snoff.cfg
              ${CMAKE_BINARY_DIR}/patches.dat ${CMAKE_CURRENT_LIST_DIR}/../packaging/silent-alsa.conf
        DESTINATION ${SNOFF_INSTALL_DATADIR})

# The library's synthesiser looks for patches.dat beside the program, not in the folder the game
# runs in: a link there finds the one in the data folder.
file(RELATIVE_PATH SNOFF_PATCHES_LINK /prefix/${SNOFF_INSTALL_PROGRAMDIR}
     /prefix/${SNOFF_INSTALL_DATADIR}/patches.dat)
install(CODE "
    set(program_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SNOFF_INSTALL_PROGRAMDIR}\")
    message(STATUS \"Installing: \${program_dir}/patches.dat -> ${SNOFF_PATCHES_LINK}\")
    file(CREATE_LINK \"${SNOFF_PATCHES_LINK}\" \"\${program_dir}/patches.dat\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${program_dir}/patches.dat\")
")

install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/snoff.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${SNOFF_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/snoff.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
