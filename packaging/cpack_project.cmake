# Read by cpack before it packs. The changelog's latest entry must be for the version packed; its
# date becomes the time of every file in the package, so packing the same build again gives the
# same bytes.
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
execute_process(
    COMMAND ${DPKG_PARSECHANGELOG} -l ${CPACK_SNOFF_CHANGELOG} -S Version
    OUTPUT_VARIABLE changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT changelog_version STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "The latest entry of ${CPACK_SNOFF_CHANGELOG} is for ${changelog_version}, "
                        "the game is ${CPACK_PACKAGE_VERSION}: write an entry for it first")
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND ${DPKG_PARSECHANGELOG} -l ${CPACK_SNOFF_CHANGELOG} -S Timestamp
        OUTPUT_VARIABLE changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(ENV{SOURCE_DATE_EPOCH} ${changelog_time})
endif()
