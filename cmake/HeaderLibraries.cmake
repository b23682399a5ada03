# CLI11 and nlohmann/json for the console programs (tool, benchmark). They come
# from Debian's /usr/include, which the cross compiler must not see whole
# (glibc's headers): only links to those two folders.
set(HEADER_LIBRARIES_INCLUDE ${CMAKE_BINARY_DIR}/header-libraries)
file(MAKE_DIRECTORY ${HEADER_LIBRARIES_INCLUDE})
foreach(library CLI nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${library} ${HEADER_LIBRARIES_INCLUDE}/${library} SYMBOLIC)
endforeach()
add_library(header_libraries INTERFACE)
target_include_directories(header_libraries SYSTEM INTERFACE ${HEADER_LIBRARIES_INCLUDE})
