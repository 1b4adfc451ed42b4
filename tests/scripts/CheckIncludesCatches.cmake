# Runs scripts/check-includes over the planted tree of tests/scripts/includes/ and checks that it
# refuses it (exit 1), naming exactly the upward includes planted there, each with its file and
# line, and none of the includes that point down or beside.
#   cmake -DPYTHON=<python3> -DCHECK=<scripts/check-includes> -DTREE=<tests/scripts/includes> -P CheckIncludesCatches.cmake
execute_process(COMMAND ${PYTHON} ${CHECK} --root ${TREE} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "check-includes exited with ${code}, not 1\n${out}${err}")
endif()
set(expected
    "game/board/Planted.cpp:4: includes \"game/screens/UIHome.h\" (game/screens is above game/board)\n"
    "sdk/ads/Planted.h:4: includes \"game/session/GameManager.h\" (game/session is above sdk/ads)\n"
    "engine/core/Planted.h:4: includes \"engine/ui/Canvas.h\" (engine/ui is above engine/core)\n"
    "engine/render/FrameList.h:3: includes \"engine/ui/Canvas.h\" (engine/ui is above engine/render)\n")
string(CONCAT expected ${expected})
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "check-includes named other includes than the planted ones:\n${out}${err}\nexpected:\n${expected}")
endif()
message(STATUS "the four planted upward includes are named, and only they")
