# Debian's patched TinyXML 2.6.2 source package, unpacked once into the build
# tree; sets TINYXML_SRC to its folder.
set(TINYXML_SRC ${CMAKE_BINARY_DIR}/_deps/tinyxml/tinyxml-2.6.2)
if(NOT EXISTS ${TINYXML_SRC}/tinyxml.cpp)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-tinyxml.sh ${CMAKE_BINARY_DIR}/_deps/tinyxml
                  RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0)
    message(FATAL_ERROR "Could not unpack TinyXML's source package (apt-get source tinyxml)")
  endif()
endif()
