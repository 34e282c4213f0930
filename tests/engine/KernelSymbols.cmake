# Fails when two block kernels' objects define the same global function. The kernels are built for
# different instruction sets from one source; a function both define (an inline helper the
# compiler kept out of line, say) is resolved to one copy at link time, and when that is the
# AVX2 copy the baseline path runs AVX2 instructions: an illegal instruction on an older
# processor. Strong and weak (inline, template) definitions of code count alike; data does not
# (the same bytes whatever instructions read them, such as the compiler's pointer to the
# exception personality routine that unoptimised objects share).
#   cmake -DNM=<nm> -DOBJECTS=<object;object;...> -P KernelSymbols.cmake
if(NOT NM OR NOT OBJECTS)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DOBJECTS=<objects> -P KernelSymbols.cmake")
endif()

set(clashes "")
set(earlier "")  # "symbol object" of the objects read so far
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${object}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} could not read ${object}")
  endif()
  get_filename_component(name ${object} NAME)
  string(REPLACE "\n" ";" lines "${listing}")
  set(symbols "")
  foreach(line IN LISTS lines)
    # posix format: name type [value size]; T global, W weak, i indirect code
    if(line MATCHES "^([^ ]+) [TWi] ")
      list(APPEND symbols ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT symbols)
    message(FATAL_ERROR "${object} defines no global function: not a kernel object?")
  endif()
  foreach(symbol IN LISTS symbols)
    foreach(entry IN LISTS earlier)
      string(REPLACE " " ";" pair "${entry}")
      list(GET pair 0 other)
      list(GET pair 1 owner)
      if(other STREQUAL symbol)
        list(APPEND clashes "${symbol} (${owner} and ${name})")
      endif()
    endforeach()
  endforeach()
  foreach(symbol IN LISTS symbols)
    list(APPEND earlier "${symbol} ${name}")
  endforeach()
  list(LENGTH symbols count)
  message(STATUS "${name}: ${count} global functions")
endforeach()

list(LENGTH OBJECTS objectCount)
if(objectCount LESS 2)
  message(FATAL_ERROR "expected the objects of at least two kernels, got ${OBJECTS}")
endif()
if(clashes)
  list(JOIN clashes "\n  " text)
  message(FATAL_ERROR "symbols defined by more than one kernel:\n  ${text}")
endif()
