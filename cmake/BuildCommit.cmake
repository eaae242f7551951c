# Run at every build (cmake -P): writes OUT, a source file with the commit the build is made
# from, touching it only when the commit changes, so --version is never a build behind.
# "-dirty" marks changes not yet committed; without git (a source archive) the commit is "unknown".
execute_process(COMMAND git -C ${SOURCE} rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
else()
  execute_process(COMMAND git -C ${SOURCE} status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND NOT changes STREQUAL "")
    string(APPEND commit "-dirty")
  endif()
endif()
set(text "// Made by cmake/BuildCommit.cmake at build time.\nnamespace tarvelo {\nconst char* BuildCommit() { return \"${commit}\"; }\n}  // namespace tarvelo\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
