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

# The language tables: a key missing from one language, and a text whose placeholders are not
# English's, are refused naming the file, the key and the language.
get_filename_component(data ${CONFIG} DIRECTORY)
get_filename_component(data ${data} DIRECTORY)
set(lang_faults "key-missing|de|lang/de.json: texts.home.play|missing in de|REMOVE|texts,home.play"
                "placeholder-lost|fr|lang/fr.json: texts.quest.3|placeholders [] where English has [0]|SET|texts,quest.3|\"Gagne des niveaux\"")
foreach(fault IN LISTS lang_faults)
  string(REPLACE "|" ";" parts "${fault}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  list(GET parts 2 field)
  list(GET parts 3 says)
  list(GET parts 4 how)
  list(GET parts 5 where)
  string(REPLACE "," ";" where "${where}")
  set(dir ${OUT}/lang-${name}/lang)
  file(REMOVE_RECURSE ${OUT}/lang-${name})
  file(COPY ${data}/lang DESTINATION ${OUT}/lang-${name})
  file(READ ${dir}/${code}.json table)
  if(how STREQUAL "REMOVE")
    string(JSON planted REMOVE "${table}" ${where})
  else()
    list(GET parts 6 value)
    string(JSON planted SET "${table}" ${where} "${value}")
  endif()
  file(WRITE ${dir}/${code}.json "${planted}")
  execute_process(COMMAND ${PYTHON} ${CHECK} --no-sounds --lang ${dir} ${CONFIG}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 1)
    message(FATAL_ERROR "${name}: check-config exited with ${code}, not 1\n${out}${err}")
  endif()
  foreach(part IN ITEMS "${field}" "${says}")
    string(FIND "${err}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: check-config does not say ${part}:\n${err}")
    endif()
  endforeach()
  message(STATUS "${name}: refused, naming ${field}")
endforeach()
