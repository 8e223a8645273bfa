# The Debian package: `scripts/package` runs CPack on this build.
include(GNUInstallDirs)
# `scripts/package` builds what is installed; packing needs no test built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS gavelry gavelry-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gavelry/guide)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/gavelry.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/gavelry.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/gavelry-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME gavelry.png)
endforeach()

# A native package: the changelog compressed, without a time stamp.
set(debian_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian > ${debian_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian)
# The manual pages, compressed the same way.
set(debian_man_pages)
foreach(program gavelry gavelry-convert)
  set(page ${PROJECT_BINARY_DIR}/packaging/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/${program}.1 > ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${program}.1)
  list(APPEND debian_man_pages ${page})
endforeach()
add_custom_target(gavelry_debian_docs ALL DEPENDS ${debian_changelog} ${debian_man_pages})
install(FILES ${debian_changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gavelry)
install(FILES ${debian_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gavelry)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "book of your eBay auctions, with listing, letters and reports")
# The synopsis line comes from the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Gavelry keeps the auctions you sell and buy on eBay in a local SQLite book,
filled from eBay's API. It lists new auctions, writes letters and bulk mail
to buyers, and prints reports of sales, fees and charges.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Gavelry developers <support@gavelry.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://gavelry.example.org/")
# Libraries are worked out by dpkg-shlibdeps; what it cannot see is named here:
# the report fonts, Qt's SQLite driver and its desktop plugins, and the
# libraries the program opens on first use (libcurl, libsane, libxslt, libxlsxwriter), all
# loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libqt6sql6-sqlite, qt6-qpa-plugins, libcurl4, libsane1, libxslt1.1, libxlsxwriter4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
