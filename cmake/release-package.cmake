# The release package: the installed tree as one .tar.gz, prophet-tobrenn-<version>-linux-x86_64,
# with the program and resources/ at its top, the form the updater unpacks and swaps in whole.
# Included by the project and by cmake/pack-tree, which packs an installed tree the same way.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME prophet-tobrenn)
set(CPACK_PACKAGE_VENDOR "Zefira App")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "This app contains all the message of Prophet Tobrenn Alvec")
set(CPACK_SYSTEM_NAME linux-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
