# Writes OUTPUT, the sources named in LIST one after another, each after a #line that names it: clang parses
# the batch as one main file, and so still warns of an unused constant or variable of any of them (it keeps
# quiet about those in an included file), and names the source and line of what it finds.
file(STRINGS ${LIST} sources)
set(text "")
foreach(source ${sources})
  file(READ ${source} content)
  string(APPEND text "#line 1 \"${source}\"\n${content}\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
