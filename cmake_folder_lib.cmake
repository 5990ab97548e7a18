# Each source folder is one object library of every .cpp/.h it holds (object files keep
# the static initialisers that register window classes by name).
function(talmero_folder_library name)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _src)
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_src} "// folder without sources yet\n")
  endif()
  add_library(${name} OBJECT ${_src} ${_qrc})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
