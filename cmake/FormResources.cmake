# project_form_resources(<target> <file.dfm>...)
#
# Compiles stored form descriptions (the text encoding, `object Form1: TForm1 ... end`, in
# Windows-1254 or plain ASCII with #nnn characters) into <target>. Each file becomes the
# resource named after the class of its root object; the form's .cpp says
# `USE_FORM_RESOURCE(TForm1)` (platform/classes/ResStrings.h) and its constructor reads it with
# `ReadComponentRes("TForm1", this)`.
#
# Use from a folder's CMakeLists.txt:
#   include(${CMAKE_SOURCE_DIR}/cmake/FormResources.cmake)
#   project_form_resources(app UnitAna.dfm UnitGiris.dfm)
#
# The sources are generated at configure time; editing a description re-runs the configuration.
function(project_form_resources target)
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} head LIMIT_COUNT 1)
    string(REGEX MATCH "^[ \t]*(object|inherited|inline)[ \t]+([A-Za-z_][A-Za-z0-9_]*[ \t]*:[ \t]*)?([A-Za-z_][A-Za-z0-9_]*)" found "${head}")
    if(NOT found)
      message(FATAL_ERROR "${file}: the first line must be 'object Name: TClass'")
    endif()
    set(class ${CMAKE_MATCH_3})
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hexlen)
    math(EXPR size "${hexlen} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/FormResource_${class}.cpp)
    file(WRITE ${out}.tmp
      "// Generated from ${file} by project_form_resources; do not edit.\n"
      "extern const char FormResource_${class}[] = {${bytes} 0};\n"
      "extern const unsigned FormResource_${class}_Size = ${size};\n")
    configure_file(${out}.tmp ${out} COPYONLY)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
