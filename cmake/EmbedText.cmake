# Writes the text file IN as a C++ string constant NAME in the header OUT (a raw string literal).
#   cmake -DIN=file -DOUT=header -DNAME=kName -P EmbedText.cmake
file(READ ${IN} text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's closing delimiter")
endif()
get_filename_component(source ${IN} NAME)
file(WRITE ${OUT}.part "// Generated from ${source} at build time; edit that file instead.\n#pragma once\n\ninline constexpr const char ${NAME}[] = R\"embedded(${text})embedded\";\n")
file(RENAME ${OUT}.part ${OUT})
