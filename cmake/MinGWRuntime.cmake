# One C++ run time for every module of a MinGW build: the deliverables, the wrapped libraries and
# the test programs all link the run-time DLLs (libstdc++, libgcc_s, winpthread) dynamically, and
# the DLLs are placed beside them in the build tree (bin/) and in the install tree, so that an
# exception thrown in one module is caught in another and memory allocated in one is freed in
# another.
set(TAMREL_MINGW_RUNTIME_DLLS "")
set(copies "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" ABSOLUTE)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the cross compiler does not know ${dll}")
  endif()
  list(APPEND TAMREL_MINGW_RUNTIME_DLLS "${path}")
  add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll}
    DEPENDS ${path} VERBATIM)
  list(APPEND copies ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
endforeach()
add_custom_target(mingw_runtime ALL DEPENDS ${copies})
install(FILES ${TAMREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})

# The shared libgcc and libstdc++, never static copies.
add_link_options(-shared-libgcc)
