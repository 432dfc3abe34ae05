# Interface definitions. What is generated from <folder>/<name>.idl lies in build/generated/<folder>.
find_program(WIDL i686-w64-mingw32-widl REQUIRED)
find_path(SYSTEM_IDL_FOLDER oaidl.idl PATHS /usr/include/wine PATH_SUFFIXES wine/windows windows REQUIRED)
find_path(STDOLE_FOLDER stdole2.tlb PATHS /usr/lib/i386-linux-gnu/wine/i386-windows REQUIRED)
set(GENERATED ${PROJECT_BINARY_DIR}/generated)
set(WIDL_COMMAND ${WIDL} --win32 -I ${SYSTEM_IDL_FOLDER} -I ${PROJECT_SOURCE_DIR}/ActiveX/base)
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
    # A generated header includes what its definition imports by the bare file name.
    target_include_directories(${target} SYSTEM INTERFACE ${GENERATED}/${folder})
endfunction()

# remitra_type_library(<file.idl> <file.rc>): the type library that the resource script includes.
# The compiler copies help strings byte for byte, so it is given them in the code page of the library's locale.
function(remitra_type_library idl script)
    cmake_path(REMOVE_EXTENSION idl OUTPUT_VARIABLE stem)
    file(GLOB_RECURSE imports ${PROJECT_SOURCE_DIR}/ActiveX/*.idl)
    add_custom_command(OUTPUT ${GENERATED}/${stem}.tlb DEPENDS ${idl} ${imports}
        COMMAND iconv -f UTF-8 -t CP1251 -o ${GENERATED}/${stem}_ansi.idl ${PROJECT_SOURCE_DIR}/${idl}
        COMMAND ${WIDL_COMMAND} -L ${STDOLE_FOLDER} -t -o ${GENERATED}/${stem}.tlb ${GENERATED}/${stem}_ansi.idl VERBATIM)
    set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${GENERATED}/${stem}.tlb)
endfunction()
