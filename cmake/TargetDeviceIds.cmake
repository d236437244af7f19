# The target device's USB ids as four-digit hex texts (ZQ_VendorId, ZQ_OskaraT3ProductId,
# ZQ_OskaraT3DFUProductId), read from the one header that holds them, for the udev rule and the
# tests that run outside programs against the emulated device.
function(zq_hex4 var value)
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOLOWER "0000${hex}" hex)
  string(LENGTH "${hex}" len)
  math(EXPR start "${len} - 4")
  string(SUBSTRING "${hex}" ${start} 4 hex)
  set(${var} ${hex} PARENT_SCOPE)
endfunction()
file(STRINGS ${CMAKE_SOURCE_DIR}/hwa2/include/zq/hwa2/TargetDeviceIds.h ZQ_ID_LINES REGEX "constexpr unsigned short k[A-Za-z0-9]+ = 0x")
foreach(line IN LISTS ZQ_ID_LINES)
  if(line MATCHES "k([A-Za-z0-9]+) = (0x[0-9A-Fa-f]+);")
    zq_hex4(ZQ_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()
# The DFU-mode id is derived as in the header.
zq_hex4(ZQ_OskaraT3DFUProductId "(0x${ZQ_OskaraT3ProductId} & 0xFFF0) | 2")
