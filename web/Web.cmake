# The web build's own targets, included by CMakeLists.txt under emscripten:
# the game for Node (whole runs, the autopilot), the game for the page, and
# the unit tests under Node.

target_link_options(furrow PRIVATE ${FURROW_NODE_LINK})

# The page's game: content and fonts packed beside it at the paths the
# desktop finds them; progress is kept in IndexedDB by the page.
add_executable(furrow_web src/app/main.cpp)
target_compile_definitions(furrow_web PRIVATE FURROW_VERSION="${PROJECT_VERSION}")
target_link_libraries(furrow_web PRIVATE furrow_game)
set(FURROW_FONTS /usr/share/fonts/truetype/dejavu)
target_link_options(furrow_web PRIVATE
  -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=[FS,callMain,ENV,ccall] -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${FURROW_FONTS}/DejaVuSans.ttf@${FURROW_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FURROW_FONTS}/DejaVuSans-Bold.ttf@${FURROW_FONTS}/DejaVuSans-Bold.ttf")

# The content is packed at link time: a changed file links the game again.
file(GLOB_RECURSE FURROW_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET furrow_web APPEND PROPERTY LINK_DEPENDS ${FURROW_CONTENT_FILES})

# The page itself, served from site/ with the game beside it.
set(FURROW_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
add_custom_command(TARGET furrow_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FURROW_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_FILES} ${FURROW_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy furrow_web.js furrow_web.wasm furrow_web.data ${FURROW_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/icons/icon-128.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/icon-256.png ${FURROW_SITE}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

enable_testing()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
# RunTest starts the game binary as a process of its own, which wasm cannot.
list(FILTER TEST_SOURCES EXCLUDE REGEX "tests/app/run_test\\.cpp$")
add_executable(furrow_tests ${TEST_SOURCES})
target_include_directories(furrow_tests PRIVATE tests)
target_compile_options(furrow_tests PRIVATE ${FURROW_WARNINGS})
target_compile_definitions(furrow_tests PRIVATE
  FURROW_SOURCE_CONTENT="${CMAKE_SOURCE_DIR}/content"
  FURROW_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
target_link_libraries(furrow_tests PRIVATE furrow_game gtest gtest_main)
target_link_options(furrow_tests PRIVATE ${FURROW_NODE_LINK})

find_program(NODE node REQUIRED)
set(FURROW_NODE ${NODE} --no-experimental-fetch)

# The unit tests, with the ones Node cannot run skipped by name.
# One shard: the wasm program does not see the environment that gtest shards by.
set(FURROW_SHARDS 1)
math(EXPR last "${FURROW_SHARDS} - 1")
foreach(shard RANGE ${last})
  add_test(NAME wasm/unit/${shard}
    COMMAND ${FURROW_NODE} ${CMAKE_SOURCE_DIR}/web/tests/unit.mjs
      ${CMAKE_BINARY_DIR}/furrow_tests.js ${CMAKE_SOURCE_DIR}/web/node-skips.txt
      ${shard} ${FURROW_SHARDS})
endforeach()

# Whole runs in wasm, as the desktop plays them; the skip list's scripts
# are shown disabled.
file(STRINGS ${CMAKE_SOURCE_DIR}/web/node-skips.txt skipped_scripts REGEX "^script/")
list(TRANSFORM skipped_scripts REPLACE " *#.*" "")
file(GLOB_RECURSE SCRIPT_TESTS CONFIGURE_DEPENDS tests/scripts/*.script)
foreach(script ${SCRIPT_TESTS})
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/tests/scripts ${script})
  add_test(NAME wasm/script/${name}
    COMMAND ${FURROW_NODE} ${CMAKE_BINARY_DIR}/furrow.js --headless --store :memory:
      --content ${CMAKE_SOURCE_DIR}/content --script ${script})
  if("script/${name}" IN_LIST skipped_scripts)
    set_tests_properties(wasm/script/${name} PROPERTIES DISABLED TRUE)
  endif()
endforeach()

# The autopilot's results on every level, against the desktop build's.
set(FURROW_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "the desktop build to compare with")
add_test(NAME wasm/autopilot-matches-native
  COMMAND ${FURROW_NODE} ${CMAKE_SOURCE_DIR}/web/tests/autopilot.mjs
    ${FURROW_NATIVE_BUILD}/furrow ${CMAKE_BINARY_DIR}/furrow.js ${CMAKE_SOURCE_DIR}/content)

# The page in Chromium as a phone: touch, a level, progress across reloads.
add_test(NAME browser/phone
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/web/tests/phone.mjs ${FURROW_SITE})
set_tests_properties(browser/phone PROPERTIES ENVIRONMENT "NODE_PATH=${CMAKE_BINARY_DIR}/node_modules")
