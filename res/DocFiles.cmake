# The documentation installed with the program on Linux, as a Debian package
# needs it: the copyright file in the machine-readable format, made from
# LICENSE, and the changelog, compressed.
set(QUORVALE_MAINTAINER "Quorvale <packages@quorvale.invalid>"
    CACHE STRING "The Debian package's maintainer: name <address>")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvale)

# LICENSE: a title, the copyright line, then the licence's text. The
# copyright file wants that text indented by one blank, with " ." for
# empty lines.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(QUORVALE_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " QUORVALE_LICENCE_TEXT " ${text}")
configure_file(copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${doc_dir})

configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
                   VERBATIM)
add_custom_target(quorvale_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${doc_dir})
