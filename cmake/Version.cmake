# The version comes from res/version.h, the one place that holds it, so the
# project, both packages and the program's own texts cannot drift apart.
set(_version_header ${CMAKE_CURRENT_LIST_DIR}/../res/version.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_version_header})
set(QUORVALE_VERSION "")
foreach(_part MAJOR MINOR PATCH BUILD)
  file(STRINGS ${_version_header} _line REGEX "^#define QUORVALE_VERSION_${_part} [0-9]+$")
  if(NOT _line MATCHES "^#define QUORVALE_VERSION_${_part} ([0-9]+)$")
    message(FATAL_ERROR "res/version.h: no QUORVALE_VERSION_${_part}")
  endif()
  list(APPEND QUORVALE_VERSION ${CMAKE_MATCH_1})
endforeach()
list(JOIN QUORVALE_VERSION "." QUORVALE_VERSION)
