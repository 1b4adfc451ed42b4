# Writes the maskable icon's SVG: the game's icon (packaging/fruitcup.svg) drawn inside the safe
# circle (the middle 80 %) of a full square of the tile's colour, so that a launcher's mask of any
# shape cuts nothing of it. Usage: cmake -DIN=fruitcup.svg -DOUT=maskable.svg -P maskable-icon.cmake
file(READ "${IN}" icon)
string(REGEX MATCH "<svg[^>]*viewBox=\"([^\"]*)\"" root "${icon}")
if(NOT root)
  message(FATAL_ERROR "${IN} has no <svg> with a viewBox")
endif()
set(view "${CMAKE_MATCH_1}")
# 512 px; a square of 288 px fits the circle of 410 px across.
string(REGEX REPLACE "<svg[^>]*>" "<svg x=\"112\" y=\"112\" width=\"288\" height=\"288\" viewBox=\"${view}\">" inner "${icon}")
string(REGEX REPLACE "<\\?xml[^>]*>" "" inner "${inner}")
file(WRITE "${OUT}.tmp"
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
     "<rect width=\"512\" height=\"512\" fill=\"#FFC95E\"/>\n${inner}</svg>\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
