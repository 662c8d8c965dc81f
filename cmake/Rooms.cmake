# Rooms: each folder of the source tree (and the file layer within
# platform/) is one library that shows its users only its own headers. The
# headers are linked one by one into a folder of the build tree, which the
# library gives its users as their include root; with no include root for
# the whole tree, a file reaches only the headers of its own room and of the
# rooms its library links, so an include the wrong way fails to build.
#
#   quorvale_room(TARGET header...)    headers named from the project folder

function(quorvale_room target)
  set(root ${PROJECT_BINARY_DIR}/rooms/${target})
  # Made anew each time, so a header taken out of a room is gone from it.
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "room ${target}: no ${header}")
    endif()
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source} ${root}/${header} SYMBOLIC)
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
