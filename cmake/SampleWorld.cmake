# The sample world: the tools that build the asset folder, and the folder itself, laid out next
# to the program (manifest, assets/, mobile/) and rebuilt whenever a tool or a source under
# sample/ changes.

file(GLOB_RECURSE PM_TOOL_SOURCES CONFIGURE_DEPENDS tools/*.cpp)
list(FILTER PM_TOOL_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(pm_tools OBJECT ${PM_TOOL_SOURCES})
target_include_directories(pm_tools PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pm_tools PUBLIC pm_platform)
# The picture makers share helper names file by file; the tools are built once, so batching buys little.
set_target_properties(pm_tools PROPERTIES UNITY_BUILD OFF)
# The font maker renders the sample bitmap fonts from the Debian DejaVu outline fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(pm_tools PUBLIC PkgConfig::FREETYPE)
set(PM_OUTLINE_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu outline fonts")
# The sound maker encodes the sample music with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(pm_tools PUBLIC PkgConfig::VORBISENC)

# Each tool is tools/<name>/main.cpp over the tool library and the platform layers.
set(PM_TOOL_DIR ${CMAKE_BINARY_DIR}/tools)
foreach(tool art_generator:art atlas_packer:atlas manifest_writer:manifest font_maker:fonts
             tmx_converter:tmx_converter sound_maker:sounds)
  string(REPLACE ":" ";" parts ${tool})
  list(GET parts 0 name)
  list(GET parts 1 folder)
  add_executable(${name} tools/${folder}/main.cpp)
  target_link_libraries(${name} PRIVATE pm_tools pm_platform)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PM_TOOL_DIR})
endforeach()

# The asset folder is the program's folder. It is made afresh each time: hand-written files from
# sample/assets, drawn pictures, the atlas of all pictures, then the manifest of everything.
set(PM_ASSET_DIR ${CMAKE_BINARY_DIR})

# The fallback outline font: the Simplified Chinese face of the Noto Sans CJK collection
# (fonts-noto-cjk), taken out of the collection as a font file of its own (python3-fonttools).
set(PM_CJK_COLLECTION /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(PM_CJK_FACE 2)
find_program(PM_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT EXISTS ${PM_CJK_COLLECTION} OR NOT PM_FONT_PYTHON)
  message(FATAL_ERROR "The sample world needs ${PM_CJK_COLLECTION} and python3 with fontTools (scripts/setup)")
endif()
# One Python expression (no ";", which CMake reads as a list separator): face N of a collection
# saved as a font of its own.
set(PM_EXTRACT_FACE_SCRIPT "(lambda a: __import__('fontTools.ttLib').ttLib.TTCollection(a[1], lazy=True)\
.fonts[int(a[2])].save(a[3], reorderTables=False))(__import__('sys').argv)")
set(PM_FALLBACK_FONT assets/gui/fonts/SourceHanSansSC-Normal.otf)
set(PM_EXTRACT_FALLBACK_FONT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PM_ASSET_DIR}/assets/gui/fonts
  COMMAND ${PM_FONT_PYTHON} -c "${PM_EXTRACT_FACE_SCRIPT}"
          ${PM_CJK_COLLECTION} ${PM_CJK_FACE} ${PM_ASSET_DIR}/${PM_FALLBACK_FONT})
file(GLOB_RECURSE PM_SAMPLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/*)
set(PM_COPY_SAMPLE_ASSETS "")
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/sample/assets)
  set(PM_COPY_SAMPLE_ASSETS COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/sample/assets
                            ${PM_ASSET_DIR}/assets)
endif()
# Every sample room is also written in the compact binary form, "assets/maps2/NAME.tmb", made from
# the TMX copy in the asset folder.
file(GLOB PM_SAMPLE_ROOMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/assets/maps/*.tmx)
set(PM_CONVERT_SAMPLE_ROOMS "")
foreach(room ${PM_SAMPLE_ROOMS})
  get_filename_component(name ${room} NAME_WE)
  list(APPEND PM_CONVERT_SAMPLE_ROOMS COMMAND tmx_converter ${PM_ASSET_DIR}/assets/maps/${name}.tmx
                                      ${PM_ASSET_DIR}/assets/maps2/${name}.tmb)
endforeach()
add_custom_command(
  OUTPUT ${PM_ASSET_DIR}/manifest
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PM_ASSET_DIR}/manifest ${PM_ASSET_DIR}/assets ${PM_ASSET_DIR}/mobile
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PM_ASSET_DIR}/assets
  ${PM_COPY_SAMPLE_ASSETS}
  ${PM_EXTRACT_FALLBACK_FONT}
  COMMAND art_generator ${CMAKE_SOURCE_DIR}/sample/art/pictures.json ${PM_ASSET_DIR}
  COMMAND sound_maker ${PM_ASSET_DIR}
  COMMAND font_maker ${PM_OUTLINE_FONT_DIR} ${PM_ASSET_DIR}
  COMMAND atlas_packer ${PM_ASSET_DIR}
  ${PM_CONVERT_SAMPLE_ROOMS}
  COMMAND manifest_writer ${PM_ASSET_DIR}
  DEPENDS art_generator atlas_packer manifest_writer font_maker tmx_converter sound_maker ${PM_SAMPLE_FILES}
          ${PM_CJK_COLLECTION}
  COMMENT "Building the sample world's asset folder"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${PM_ASSET_DIR}/manifest)
add_dependencies(pellmoor assets)

# The tests of tests/tools use the tool library and read the built asset folder; the end-to-end
# tests play scenes from that folder. Their programs are made further down the root list file,
# so they are connected once that file has been read.
function(pm_connect_tool_tests)
  if(TARGET tests_tools)
    target_link_libraries(tests_tools PRIVATE pm_tools)
    target_compile_definitions(tests_tools PRIVATE PM_ASSET_DIR="${PM_ASSET_DIR}" PM_TOOL_DIR="${PM_TOOL_DIR}"
                               PM_OUTLINE_FONT_DIR="${PM_OUTLINE_FONT_DIR}")
    add_dependencies(tests_tools assets)
  endif()
  # The audio tests encode their own small sound files with the sound maker's writers; the memory
  # tests run the atlas packer, the art generator and the font maker short of memory.
  foreach(tool_users tests_game_utils tests_game_utils_system tests_platform_app tests_platform_memory bench_audio)
    if(TARGET ${tool_users})
      target_link_libraries(${tool_users} PRIVATE pm_tools)
    endif()
  endforeach()
  if(TARGET tests_platform_memory)
    # The memory tests make a sample font from the outline fonts.
    target_compile_definitions(tests_platform_memory PRIVATE PM_OUTLINE_FONT_DIR="${PM_OUTLINE_FONT_DIR}")
  endif()
  if(TARGET tests_e2e)
    # A room test converts its TMX map with the converter's writer.
    target_link_libraries(tests_e2e PRIVATE pm_tools)
    target_compile_definitions(tests_e2e PRIVATE PM_ASSET_DIR="${PM_ASSET_DIR}")
    add_dependencies(tests_e2e assets)
  endif()
endfunction()
cmake_language(DEFER CALL pm_connect_tool_tests)
