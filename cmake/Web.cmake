# The browser build's own targets and link settings (cmake/WebToolchain.cmake sets the compiler
# and the libraries). Two links of the same game:
#  - build-web/tarvelo.js, a node program like the desktop executable (headless play scripts
#    and the tests run it; it reads and writes the machine's files directly);
#  - build-web/page/: the page a browser opens (index.html, tarvelo.js, tarvelo.wasm and the
#    content packed in tarvelo.data), with the saves in IndexedDB.
# SDL's audio resumes the page's audio context through these two; they are named in a file
# since build tools take a '$' for their own.
set(TARVELO_WEB_COMMON_LINK -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json)
# EM_ASM blocks name JavaScript's $0, $1 (clang's pedantic warnings come after the toolchain's).
target_compile_options(tarvelo_options INTERFACE -Wno-dollar-in-identifier-extension)

# Every executable of the build (the game under node, the test binaries, image-compare) runs
# under node with the real file system and gives main's result as its exit code. The shebang
# makes each runnable as it stands, as the test scripts run the desktop's.
set(node_prelude ${CMAKE_BINARY_DIR}/web/node-prelude.js)
file(WRITE ${node_prelude} "#!/usr/bin/env -S node --no-experimental-fetch\n")
function(tarvelo_web_node_program target)
  target_link_options(${target} PRIVATE ${TARVELO_WEB_COMMON_LINK} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    "SHELL:--extern-pre-js ${node_prelude}" "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-env.js")
  set_property(GLOBAL APPEND PROPERTY TARVELO_WEB_NODE_PROGRAMS ${target})
endfunction()

function(tarvelo_web_all_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      tarvelo_web_node_program(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    tarvelo_web_all_programs(${d})
  endforeach()
endfunction()
tarvelo_web_all_programs(${PROJECT_SOURCE_DIR})
get_property(node_programs GLOBAL PROPERTY TARVELO_WEB_NODE_PROGRAMS)
set(node_files)
foreach(t IN LISTS node_programs)
  list(APPEND node_files $<TARGET_FILE:${t}>)
endforeach()
add_custom_target(tarvelo_web_runnable ALL COMMAND chmod +x ${node_files} DEPENDS ${node_programs} VERBATIM)

# The page: the same main() and modules, content packed beside it, saves in IndexedDB.
set(page_dir ${PROJECT_BINARY_DIR}/page)
add_executable(tarvelo_page ${PROJECT_SOURCE_DIR}/app/Main.cpp)
tarvelo_link_whole(tarvelo_page ${TARVELO_GAME_MODULES})
set_target_properties(tarvelo_page PROPERTIES OUTPUT_NAME tarvelo RUNTIME_OUTPUT_DIRECTORY ${page_dir})
target_link_options(tarvelo_page PRIVATE ${TARVELO_WEB_COMMON_LINK} -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/page.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
set_property(TARGET tarvelo_page APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/page.js)
add_custom_command(TARGET tarvelo_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/gesture.js ${page_dir}/)
