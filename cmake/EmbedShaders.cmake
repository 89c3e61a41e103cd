# Writes the GL shaders into a header, so the game needs no shader files at run time.
#   DIR: the folder of the shader sources; FILES: the ones to embed, separated by commas;
#   OUT: the header to write.
# Each file becomes `inline constexpr const char kName[]` in engine::shaders, its name in
# PascalCase with the extension (lit.vert: kLitVert). A line `#include "file"` is replaced
# by that file of DIR (an included file includes no other). Line comments are dropped (the GLSL
# ES character set has no quotes or apostrophes, even in comments), their lines kept
# empty so the compiler's line numbers still match the file.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" files "${FILES}")

# The file's text with its includes in place and its line comments dropped. The text is
# handled whole (never as a list of lines: GLSL's semicolons would split it).
function(read_shader path out)
  file(READ ${path} text)
  while(text MATCHES "#include \"([^\"]+)\"")
    set(included ${CMAKE_MATCH_1})
    if(NOT EXISTS ${DIR}/${included})
      message(FATAL_ERROR "${path}: included shader ${included} not found in ${DIR}")
    endif()
    file(READ ${DIR}/${included} body)
    if(body MATCHES "#include ")
      message(FATAL_ERROR "${DIR}/${included}: an included shader includes no other")
    endif()
    string(REPLACE "#include \"${included}\"\n" "${body}" text "${text}")
  endwhile()
  string(REGEX REPLACE "[ ]*//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(header "// Written by cmake/EmbedShaders.cmake from src/engine/render/shaders: edit those.\n")
string(APPEND header "#pragma once\n\nnamespace engine::shaders {\n")
foreach(file IN LISTS files)
  read_shader(${DIR}/${file} text)
  if(text MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${file}: holds the raw string's closing mark )glsl\"")
  endif()
  string(REGEX REPLACE "[._]" ";" parts "${file}")
  set(name "k")
  foreach(part IN LISTS parts)
    string(SUBSTRING "${part}" 0 1 first)
    string(SUBSTRING "${part}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND name "${first}${rest}")
  endforeach()
  string(APPEND header "\ninline constexpr const char ${name}[] = R\"glsl(\n${text})glsl\";\n")
endforeach()
string(APPEND header "\n} // namespace engine::shaders\n")
# Rewritten only when it changes, so an untouched shader rebuilds nothing.
file(CONFIGURE OUTPUT ${OUT} CONTENT "${header}" @ONLY)
