# Plants one fault at a time in a copy of the designer data's configuration and checks that
# scripts/check-config refuses it (exit 1) and names the field.
#   cmake -DPYTHON=<python3> -DCHECK=<scripts/check-config> -DCONFIG=<GameConfig.json> -DOUT=<folder> -P CheckConfigCatches.cmake
file(READ ${CONFIG} original)

# Each fault: a name, the field the message must name, and the JSON path and value to set.
set(faults "lives-not-a-number|maxLives|maxLives|\"five\""
           "too-many-orders|levelBases[0]|levelBases,0,orderNumber|200"
           "loop-past-the-table|loopRange|loopRange,y|1000"
           "shuffle-with-nothing-covered|levelBases[2] (level 3).orderNumber|levelBases,2,orderNumber|6")
foreach(fault IN LISTS faults)
  string(REPLACE "|" ";" parts "${fault}")
  list(GET parts 0 name)
  list(GET parts 1 field)
  list(GET parts 2 where)
  list(GET parts 3 value)
  string(REPLACE "," ";" where "${where}")
  string(JSON planted SET "${original}" ${where} "${value}")
  set(file ${OUT}/GameConfig-${name}.json)
  file(WRITE ${file} "${planted}")
  execute_process(COMMAND ${PYTHON} ${CHECK} --no-sounds ${file}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 1)
    message(FATAL_ERROR "${name}: check-config exited with ${code}, not 1\n${out}${err}")
  endif()
  string(FIND "${err}" "${field}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: check-config does not name ${field}:\n${err}")
  endif()
  message(STATUS "${name}: refused, naming ${field}")
endforeach()
