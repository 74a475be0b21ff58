# `cmake --install build --prefix P`: the game laid out as Debian lays out its games. The launcher
# and the replay tool go into P/games, the game program into a folder of its own (it is started
# through the launcher, never directly), its data file, setting and patch set into
# P/share/games/snoff; manual pages, desktop entry, icons, AppStream metadata and the copyright
# where the desktop and the package tools look for them. The Debian package is this same tree
# (cmake/package.cmake).
include(GNUInstallDirs)

set(SNOFF_INSTALL_GAMESDIR "games" CACHE STRING
    "Folder of the launcher and the replay tool, below the prefix")
set(SNOFF_INSTALL_GAMES_LIBDIR "lib/games/snoff" CACHE STRING
    "Folder of the game program, below the prefix (the launcher starts it)")
set(SNOFF_INSTALL_GAMES_DATADIR "${CMAKE_INSTALL_DATADIR}/games/snoff" CACHE STRING
    "Folder of image1.dat, snoff.cfg and patches.dat, below the prefix")

# The AppStream id: the desktop entry and the metadata are named after it.
set(SNOFF_APPSTREAM_ID "org.example.snoff")

# Folders made by the install get the usual permissions whatever the umask, as a package needs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One desktop icon per size the icon theme looks in; the ship is 32 pixels, scaled whole.
set(SNOFF_ICON_SIZES 16 32 48 64 128 256)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../packaging ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS snoff RUNTIME DESTINATION ${SNOFF_INSTALL_GAMES_LIBDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/snoff DESTINATION ${SNOFF_INSTALL_GAMESDIR})
# The replay tool runs from the folder of the data file, as its manual page says.
install(TARGETS snoff-replay RUNTIME DESTINATION ${SNOFF_INSTALL_GAMESDIR})
install(FILES ${CMAKE_BINARY_DIR}/image1.dat ${CMAKE_BINARY_DIR}/snoff.cfg
              ${CMAKE_BINARY_DIR}/patches.dat ${CMAKE_CURRENT_LIST_DIR}/../packaging/silent-alsa.conf
        DESTINATION ${SNOFF_INSTALL_GAMES_DATADIR})

# The library's synthesiser looks for patches.dat beside the program, not in the folder the game
# runs in: a link there finds the one in the data folder.
file(RELATIVE_PATH SNOFF_PATCHES_LINK /prefix/${SNOFF_INSTALL_GAMES_LIBDIR}
     /prefix/${SNOFF_INSTALL_GAMES_DATADIR}/patches.dat)
install(CODE "
    set(program_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SNOFF_INSTALL_GAMES_LIBDIR}\")
    message(STATUS \"Installing: \${program_dir}/patches.dat -> ${SNOFF_PATCHES_LINK}\")
    file(CREATE_LINK \"${SNOFF_PATCHES_LINK}\" \"\${program_dir}/patches.dat\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${program_dir}/patches.dat\")
")

# The desktop entry starts the launcher by its full path, which is known only when installing
# (the prefix is chosen then): a games folder is often not on the desktop's PATH.
if(IS_ABSOLUTE "${SNOFF_INSTALL_GAMESDIR}")
    set(SNOFF_DESKTOP_LAUNCHER "${SNOFF_INSTALL_GAMESDIR}/snoff")
else()
    set(SNOFF_DESKTOP_LAUNCHER "\${CMAKE_INSTALL_PREFIX}/${SNOFF_INSTALL_GAMESDIR}/snoff")
endif()
install(CODE "
    set(SNOFF_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/../packaging/snoff.desktop.in\")
    set(SNOFF_DESKTOP_NAME \"${SNOFF_APPSTREAM_ID}.desktop\")
    set(SNOFF_DESKTOP_WORK_DIR \"${CMAKE_BINARY_DIR}/packaging/desktop-entries\")
    set(SNOFF_DESKTOP_LAUNCHER \"${SNOFF_DESKTOP_LAUNCHER}\")
    set(SNOFF_DESKTOP_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/../packaging/install_desktop_entry.cmake\")
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/${SNOFF_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${SNOFF_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/snoff.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog compressed as Debian ships them; man reads them as they are.
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/snoff.6.gz
              ${CMAKE_BINARY_DIR}/packaging/man/snoff-replay.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/snoff)
