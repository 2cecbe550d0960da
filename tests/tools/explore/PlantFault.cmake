# Writes a copy of one source file with a fault planted in it: the text FROM
# replaced by TO. Fails when FROM is not in the source, so that a plant whose
# code has moved on cannot pass for a judge that finds nothing.
#
#   cmake -DSOURCE=... -DOUTPUT=... -DFROM=... -DTO=... -P PlantFault.cmake
file(READ "${SOURCE}" text)
string(FIND "${text}" "${FROM}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The fault cannot be planted: \"${FROM}\" is not in ${SOURCE}")
endif()
string(REPLACE "${FROM}" "${TO}" planted "${text}")
file(WRITE "${OUTPUT}" "${planted}")
