# scripts/fuzz.sh builds the game, its tools and the fuzz targets with clang and -Werror, and clang warns
# about things g++ lets pass (an unused lambda capture, an unused constant, a structured binding a
# lambda captures). This check keeps the ordinary build honest about them: every source of those
# targets is parsed by clang++ -fsyntax-only with the project's warnings as errors, once per change of
# the source or a header it includes (a stamp and a depfile per batch of sources parsed together). The
# standard headers and the game's most included ones come from one precompiled header: parsing them was
# four fifths of a check.

find_program(VORDANE_CLANGXX clang++)
set(VORDANE_CLANG_CHECK_DIR ${CMAKE_BINARY_DIR}/clang-check)
# Defined for every checked source, and so in the precompiled header too, which must agree with them.
set(VORDANE_CLANG_CHECK_DEFINES -D_REENTRANT -D_DEFAULT_SOURCE -D_XOPEN_SOURCE=600)
set(VORDANE_CLANG_CHECK_FLAGS -std=c++20 -Wall -Wextra -Werror ${VORDANE_CLANG_CHECK_DEFINES})
# Targets whose sources are parsed one by one: the fuzz targets each define the same entry point, and the
# generators' sources each keep helpers of the same names.
set(VORDANE_CLANG_CHECK_SINGLE replay datagen mapgen)

# Adds the check of every C++ source of the targets that exist to the target clang_check, which the
# default build runs.
function(vordane_clang_check)
  if(NOT VORDANE_CLANGXX)
    message(STATUS "clang++ not found: the clang warning check is left out")
    return()
  endif()
  set(header ${CMAKE_SOURCE_DIR}/cmake/clang_check_pch.h)
  set(pch ${VORDANE_CLANG_CHECK_DIR}/check.pch)
  # The game's headers in it are found as the game library finds them.
  set(game_includes "$<TARGET_PROPERTY:vordane_game,INCLUDE_DIRECTORIES>")
  set(game_own "$<FILTER:${game_includes},INCLUDE,^${CMAKE_SOURCE_DIR}/>")
  set(game_others "$<FILTER:$<FILTER:${game_includes},EXCLUDE,^${CMAKE_SOURCE_DIR}/>,EXCLUDE,^/usr/include(/x86_64-linux-gnu)?$>")
  add_custom_command(
    OUTPUT ${pch}
    COMMAND ${VORDANE_CLANGXX} -x c++-header ${VORDANE_CLANG_CHECK_FLAGS}
            "$<$<BOOL:${game_own}>:-I$<JOIN:${game_own},;-I>>" "$<$<BOOL:${game_others}>:-isystem;$<JOIN:${game_others},;-isystem;>>"
            -MD -MF ${pch}.d -MT ${pch} ${header} -o ${pch}
    DEPENDS ${header}
    DEPFILE ${pch}.d
    COMMENT "Precompiling the standard and the game's common headers for the clang check"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(stamps)
  set(seen)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    # The project's folders as -I, the libraries' as -isystem as in the build, without the compiler's own.
    set(own "$<FILTER:${includes},INCLUDE,^${CMAKE_SOURCE_DIR}/>")
    set(others "$<FILTER:$<FILTER:${includes},EXCLUDE,^${CMAKE_SOURCE_DIR}/>,EXCLUDE,^/usr/include(/x86_64-linux-gnu)?$>")
    set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(checked)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      # A source of several targets is checked once, with the first one's flags.
      if(source IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${source})
      list(APPEND checked ${source})
    endforeach()
    # Every other target's sources are parsed in batches of 16 in the build's order, the game library's as
    # its unity build batches them, whose sources keep their file-local names apart.
    if(target IN_LIST VORDANE_CLANG_CHECK_SINGLE)
      set(size 1)
    else()
      set(size 16)
    endif()
    list(LENGTH checked count)
    set(first 0)
    set(batch 0)
    while(first LESS count)
      list(SUBLIST checked ${first} ${size} part)
      math(EXPR first "${first} + ${size}")
      if(size EQUAL 1)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${part})
        set(stamp ${VORDANE_CLANG_CHECK_DIR}/${relative}.stamp)
        set(parsed ${part})
        set(join)
        set(quoted)
      else()
        set(parsed ${VORDANE_CLANG_CHECK_DIR}/batches/${target}_${batch}.cpp)
        set(stamp ${parsed}.stamp)
        string(REPLACE ";" "\n" listed "${part}")
        file(CONFIGURE OUTPUT ${parsed}.list CONTENT "${listed}\n")
        set(join COMMAND ${CMAKE_COMMAND} -DLIST=${parsed}.list -DOUTPUT=${parsed} -P ${CMAKE_SOURCE_DIR}/cmake/clang_check_join.cmake)
        # A source's own folder comes first for its quoted includes, as when it is parsed alone.
        set(folders)
        foreach(source ${part})
          cmake_path(GET source PARENT_PATH folder)
          list(APPEND folders ${folder})
        endforeach()
        list(REMOVE_DUPLICATES folders)
        list(TRANSFORM folders PREPEND "-iquote;" OUTPUT_VARIABLE quoted)
      endif()
      math(EXPR batch "${batch} + 1")
      add_custom_command(
        OUTPUT ${stamp}
        ${join}
        COMMAND ${VORDANE_CLANGXX} -fsyntax-only ${VORDANE_CLANG_CHECK_FLAGS} -include-pch ${pch} ${quoted}
                "$<$<BOOL:${own}>:-I$<JOIN:${own},;-I>>" "$<$<BOOL:${others}>:-isystem;$<JOIN:${others},;-isystem;>>"
                "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
                -MD -MF ${stamp}.d -MT ${stamp} ${parsed}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${part} ${pch} ${CMAKE_SOURCE_DIR}/cmake/clang_check_join.cmake
        DEPFILE ${stamp}.d
        COMMAND_EXPAND_LISTS
        VERBATIM)
      list(APPEND stamps ${stamp})
    endwhile()
  endforeach()
  add_custom_target(clang_check ALL DEPENDS ${stamps})
endfunction()
