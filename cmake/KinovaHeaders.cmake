# Each product library names the headers it offers, and a target sees only the headers of the
# libraries it links: a wrong include fails the build instead of quietly crossing a layer.
#
# kinova_public_headers(<target> <folder or header>...)
#   Offers the headers of each folder (its *.h, not those of its sub-folders) or each single
#   header, paths relative to the repository root. They stay included as "folder/Header.h": the
#   target's include directory is a tree of links under the build folder that holds only them.
function(kinova_public_headers target)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${stage})
  foreach(item ${ARGN})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${item})
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${item}/*.h)
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/${item})
      set(headers ${item})
    else()
      message(FATAL_ERROR "kinova_public_headers(${target}): no folder or header ${item}")
    endif()
    foreach(header ${headers})
      get_filename_component(folder ${stage}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      # A copy where the file system has no symbolic links (refreshed when the folder is reconfigured).
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${stage}/${header} SYMBOLIC COPY_ON_ERROR)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()

# Floating-point expressions evaluated as written, with no fused multiply-add chosen by the compiler:
# for the code whose frames must be the same bits on every path and in every inlining. Private to
# the target; a dependant that needs it says so itself.
function(kinova_exact_float target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
