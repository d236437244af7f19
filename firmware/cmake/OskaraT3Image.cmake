# zq_check_oskara_t3_image(<path>)
# Stops the configuration unless <path> is a file of exactly the Oskara T3 image's size.
set(ZQ_OSKARA_T3_IMAGE_SIZE 369600)
function(zq_check_oskara_t3_image path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "ZQ_OSKARA_T3_FIRMWARE: '${path}' is not a file")
  endif()
  file(SIZE "${path}" size)
  if(NOT size EQUAL ZQ_OSKARA_T3_IMAGE_SIZE)
    message(FATAL_ERROR "ZQ_OSKARA_T3_FIRMWARE: '${path}' holds ${size} bytes; "
                        "the Oskara T3 image is ${ZQ_OSKARA_T3_IMAGE_SIZE}")
  endif()
endfunction()
