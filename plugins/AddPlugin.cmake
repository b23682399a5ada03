# add_plugin(Name TEXT "display text" NEED_END ON|OFF [METHOD code] [TEST_ONLY] SOURCES format sources...)
#
# Links one plug-in image, Name.tbx, from the frame and a format source that
# defines ReadString and EncodeStrings. The constants go into the image's own
# source and resources; the row goes to the PLUGIN_ROWS list that the generic
# tests run on. TEST_ONLY images are built for the tests and never installed.
function(add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "TEST_ONLY" "TEXT;NEED_END;METHOD" "SOURCES")
  if(NOT ARG_TEXT OR NOT DEFINED ARG_NEED_END OR NOT ARG_SOURCES)
    message(FATAL_ERROR "add_plugin(${name}): TEXT, NEED_END and SOURCES are required")
  endif()
  # The text goes unescaped into a C++ string, a resource script and the tests' table.
  if(ARG_TEXT MATCHES "[\"\\\\]" OR NOT ARG_TEXT MATCHES "^[ -~]+$")
    message(FATAL_ERROR "add_plugin(${name}): the display text must be printable ASCII without \" or \\")
  endif()
  if(NOT DEFINED ARG_METHOD)
    set(ARG_METHOD 8)
  endif()
  if(ARG_NEED_END)
    set(PLUGIN_NEED_END true)
  else()
    set(PLUGIN_NEED_END false)
  endif()
  set(PLUGIN_NAME ${name})
  set(PLUGIN_TEXT ${ARG_TEXT})
  set(PLUGIN_METHOD ${ARG_METHOD})

  set(templates ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${templates}/Plugin.def.in ${generated}.def @ONLY)
  configure_file(${templates}/Plugin.rc.in ${generated}.rc @ONLY)
  configure_file(${templates}/PluginConstants.cpp.in ${generated}Constants.cpp @ONLY)
  add_library(${name} SHARED ${ARG_SOURCES} ${generated}Constants.cpp $<TARGET_OBJECTS:frame>
    ${generated}.def ${generated}.rc)
  add_dependencies(${name} borlndmm_import)
  target_link_libraries(${name} PRIVATE plugin_image)
  set_source_files_properties(${generated}.rc TARGET_DIRECTORY ${name} PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/entry)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".tbx"
    RUNTIME_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR})
  if(NOT ARG_TEST_ONLY)
    install(TARGETS ${name} RUNTIME DESTINATION .)
  endif()
  set_property(GLOBAL APPEND PROPERTY PLUGIN_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY PLUGIN_ROWS
    "{\"${name}\", \"${ARG_TEXT}\", ${PLUGIN_NEED_END}, ${ARG_METHOD}},")
endfunction()
