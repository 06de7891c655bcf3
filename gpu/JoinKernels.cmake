# Writes the kernel blocks joined in their order, the text the plug-in compiles at run time.
# cmake -DOUTPUT=<file.metal> -DBLOCKS=<a.metal>|<b.metal>|... -P JoinKernels.cmake
string(REPLACE "|" ";" BLOCKS "${BLOCKS}")
set(text "")
foreach(block ${BLOCKS})
  file(READ ${block} body)
  string(APPEND text "${body}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
