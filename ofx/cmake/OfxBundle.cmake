# add_ofx_bundle(<target>
#                IDENTIFIER <reverse.domain.id> VERSION <major.minor>
#                [OUTPUT_DIRECTORY <dir>] [INSTALL]
#                [SOURCES <files>...] [OBJECTS <object libraries>...] [LIBRARIES <libraries>...])
#
# Builds <dir>/<target>.ofx.bundle/Contents/<arch>/<target>.ofx with its Info.plist. The module
# exports only OfxGetNumberOfPlugins, OfxGetPlugin and OfxSetHost. With INSTALL the bundle is
# installed under CMAKE_INSTALL_PREFIX (see ofx_default_install_prefix).
include_guard(GLOBAL)

# The folder of the bundle's binary, as OFX hosts look for it.
function(ofx_bundle_architecture out)
  if(APPLE)
    set(arch MacOS)
  elseif(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(arch Win64)
    else()
      set(arch Win32)
    endif()
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(arch Linux-x86-64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    set(arch Linux-x86)
  else()
    set(arch Linux-${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(${out} ${arch} PARENT_SCOPE)
endfunction()

# Unless the user chose a prefix, install into the standard OFX plug-in folder of the system.
macro(ofx_default_install_prefix)
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    if(APPLE)
      set(CMAKE_INSTALL_PREFIX /Library/OFX/Plugins CACHE PATH "Install prefix" FORCE)
    elseif(WIN32)
      set(CMAKE_INSTALL_PREFIX "C:/Program Files/Common Files/OFX/Plugins" CACHE PATH "Install prefix" FORCE)
    else()
      set(CMAKE_INSTALL_PREFIX /usr/OFX/Plugins CACHE PATH "Install prefix" FORCE)
    endif()
  endif()
endmacro()

function(add_ofx_bundle target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "INSTALL" "IDENTIFIER;VERSION;OUTPUT_DIRECTORY" "SOURCES;OBJECTS;LIBRARIES")
  if(NOT ARG_IDENTIFIER OR NOT ARG_VERSION)
    message(FATAL_ERROR "add_ofx_bundle(${target}): IDENTIFIER and VERSION are required")
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(cmake_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  ofx_bundle_architecture(arch)
  set(bundle_dir ${ARG_OUTPUT_DIRECTORY}/${target}.ofx.bundle)

  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ofx_support_entry ${ARG_OBJECTS} ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".ofx"
    OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/${arch}
    # Keep multi-configuration generators from adding a configuration folder inside the bundle.
    LIBRARY_OUTPUT_DIRECTORY_DEBUG ${bundle_dir}/Contents/${arch}
    LIBRARY_OUTPUT_DIRECTORY_RELEASE ${bundle_dir}/Contents/${arch}
    LIBRARY_OUTPUT_DIRECTORY_RELWITHDEBINFO ${bundle_dir}/Contents/${arch}
    LIBRARY_OUTPUT_DIRECTORY_MINSIZEREL ${bundle_dir}/Contents/${arch}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  if(APPLE)
    target_link_options(${target} PRIVATE
      "LINKER:-exported_symbols_list,${cmake_dir}/OfxExports.txt")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${cmake_dir}/OfxExports.txt)
  elseif(UNIX)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${cmake_dir}/OfxExports.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${cmake_dir}/OfxExports.map)
    # A symbol missing from the module is a link error here, not a failure inside the host.
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()

  set(OFX_BUNDLE_EXECUTABLE ${target}.ofx)
  set(OFX_BUNDLE_IDENTIFIER ${ARG_IDENTIFIER})
  set(OFX_BUNDLE_VERSION ${ARG_VERSION})
  configure_file(${cmake_dir}/Info.plist.in ${bundle_dir}/Contents/Info.plist @ONLY)

  if(ARG_INSTALL)
    # The binary goes through install(TARGETS), so that an install with --strip (or a release
    # install, see the top-level rules) strips it; the rest of the folder as it is built.
    install(DIRECTORY ${bundle_dir} DESTINATION . USE_SOURCE_PERMISSIONS PATTERN "${target}.ofx" EXCLUDE)
    install(TARGETS ${target} LIBRARY DESTINATION ${target}.ofx.bundle/Contents/${arch})
  endif()
  set_target_properties(${target} PROPERTIES OFX_BUNDLE_DIR ${bundle_dir})
endfunction()
