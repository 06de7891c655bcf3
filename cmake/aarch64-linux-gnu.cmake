# 64-bit ARM Linux with Debian's cross compiler; the libraries come from Debian's arm64 packages
# (multiarch, under /usr/lib/aarch64-linux-gnu) and the programs run under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Headers and architecture-independent files are shared with the build machine; libraries and CMake
# package files are searched for in the arm64 folders only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

find_program(KINOVA_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(KINOVA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KINOVA_QEMU_AARCH64} CACHE FILEPATH "Runs the arm64 programs")
endif()
