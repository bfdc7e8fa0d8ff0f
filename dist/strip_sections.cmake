# Run by CPack on the staged files before the package is made: the program keeps only the
# sections it runs from (the build's comment and note sections go).
file(GLOB_RECURSE velkor_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
find_program(velkor_strip NAMES strip REQUIRED)
foreach(program ${velkor_programs})
  execute_process(COMMAND ${velkor_strip} --remove-section=.comment --remove-section=.note --strip-unneeded
                          ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not strip ${program}")
  endif()
endforeach()
