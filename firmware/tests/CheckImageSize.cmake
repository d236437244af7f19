# cmake -DCHECK=<OskaraT3Image.cmake> -DWORK=<folder> -P CheckImageSize.cmake
# Only a file of exactly 369600 bytes passes the image check; a missing file, a folder and files a
# byte short or long stop it with a message that names the file. With -DIMAGE=<path> this script
# runs the check on that one path (the child of each case).
include(${CHECK})
if(DEFINED IMAGE)
  zq_check_oskara_t3_image("${IMAGE}")
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
set(cases "missing.bin:1" "folder:1")
foreach(size 0 369599 369600 369601)
  string(REPEAT "x" ${size} bytes)
  file(WRITE ${WORK}/image-${size}.bin "${bytes}")
  if(size EQUAL 369600)
    list(APPEND cases "image-${size}.bin:0")
  else()
    list(APPEND cases "image-${size}.bin:1")
  endif()
endforeach()

foreach(case IN LISTS cases)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 fails)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK=${CHECK} -DIMAGE=${WORK}/${name} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  string(REGEX REPLACE "[ \n]+" " " error "${error}") # messages come wrapped
  if(fails AND (result EQUAL 0 OR NOT error MATCHES "ZQ_OSKARA_T3_FIRMWARE: '[^']*${name}'"))
    message(FATAL_ERROR "${name} passed the check or was not named: ${error}")
  elseif(NOT fails AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed the check: ${error}")
  endif()
endforeach()
