# Interface definitions. What is generated from <folder>/<name>.idl lies in build/generated/<folder>.
find_program(WIDL i686-w64-mingw32-widl REQUIRED)
find_path(SYSTEM_IDL_FOLDER oaidl.idl PATHS /usr/include/wine PATH_SUFFIXES wine/windows windows REQUIRED)
set(GENERATED ${PROJECT_BINARY_DIR}/generated)
set(WIDL_COMMAND ${WIDL} --win32 -I ${SYSTEM_IDL_FOLDER} -I ${PROJECT_SOURCE_DIR})
include_directories(SYSTEM ${GENERATED})

# remitra_interfaces(<target> <file.idl>): the C++ header of the interfaces, and a library that holds their ids.
function(remitra_interfaces target idl)
    cmake_path(REMOVE_EXTENSION idl OUTPUT_VARIABLE stem)
    cmake_path(GET idl PARENT_PATH folder)
    file(MAKE_DIRECTORY ${GENERATED}/${folder})
    add_custom_command(OUTPUT ${GENERATED}/${stem}.h ${GENERATED}/${stem}_ids.cpp DEPENDS ${idl}
        COMMAND ${WIDL_COMMAND} -h -o ${GENERATED}/${stem}.h ${PROJECT_SOURCE_DIR}/${idl}
        COMMAND ${WIDL_COMMAND} -u -o ${GENERATED}/${stem}_ids.cpp ${PROJECT_SOURCE_DIR}/${idl} VERBATIM)
    add_library(${target} STATIC ${GENERATED}/${stem}_ids.cpp)
endfunction()
