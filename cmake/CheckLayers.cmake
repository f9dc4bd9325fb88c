# Fails when a source includes a header of a layer it must not know:
#   - forms/ includes nothing of the engine (reinf/, efdreinf/), the screens (reinf_ui/) or
#     the host interface (host/);
#   - the screens (reinf_ui/) and the tools (tools/) see of the engine (reinf/) only the
#     workflow's face: the workflow with its progress, its errors and the event-type facts;
#   - the layers without Qt (common/, datalayer/, routines/, efdreinf/, reinf/) include no Qt
#     header.
# Run as: cmake -DROOT=<source tree> [-DSTAMP=<file touched on success>] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT not given")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(problems "")

function(headers_of dirs out)
  set(names "")
  foreach(dir ${dirs})
    file(GLOB found RELATIVE "${ROOT}/${dir}" "${ROOT}/${dir}/*.h")
    list(APPEND names ${found})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(sources_of dirs out)
  set(files "")
  foreach(dir ${dirs})
    file(GLOB_RECURSE found "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# forms/ -> headers of the layers above it or beside it
headers_of("reinf;efdreinf;reinf_ui;host" upper_headers)
sources_of("forms" forms_files)
foreach(source ${forms_files})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    get_filename_component(header_name "${header}" NAME)
    if(header_name IN_LIST upper_headers)
      string(APPEND problems "\n  ${source}: includes ${header} (forms/ knows no engine, screen or host header)")
    endif()
  endforeach()
endforeach()

# screens and tools -> engine headers behind the workflow
set(engine_face U_FluxoApuracao.h U_ErroFluxo.h U_ReinfConstants.h U_TiposEvento.h)
headers_of("reinf" engine_headers)
if(engine_headers)
  list(REMOVE_ITEM engine_headers ${engine_face})
endif()
sources_of("reinf_ui;tools" face_users)
foreach(source ${face_users})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    get_filename_component(header_name "${header}" NAME)
    if(header_name IN_LIST engine_headers)
      string(APPEND problems
        "\n  ${source}: includes ${header} (screens and tools reach the engine through the workflow)")
    endif()
  endforeach()
endforeach()

# Qt-free layers -> Qt headers
sources_of("common;datalayer;routines;efdreinf;reinf" qt_free_files)
foreach(source ${qt_free_files})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](Q[A-Z]|Qt|qt)")
  foreach(line ${includes})
    string(STRIP "${line}" line)
    string(APPEND problems "\n  ${source}: ${line} (this layer has no Qt)")
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Dependency against the layering:${problems}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
