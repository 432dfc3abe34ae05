# The kinds of target in this tree. A room or a test program takes every source file of its folder, unlisted.

# remitra_room(<target> <folder> [<what it stands on>...]): one folder of the product, as a static library.
function(remitra_room target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE -O2)
    target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# remitra_tests(<name> [<library>...]): the tests of the current folder, as build/tests/<name>_tests.exe.
# CTest runs each test in a process of its own. Suites named *Focus* depend on the keyboard focus, which a window of
# any other process would take away, so they run alone.
function(remitra_tests name)
    set(target ${name}_tests)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE test_standins ${ARGN})
    add_dependencies(${target} Remitra)
    gtest_discover_tests(${target} TEST_PREFIX ${name}. TEST_LIST discovered PROPERTIES TIMEOUT 120
        DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_SOURCE_DIR}/cmake/FocusTests.cmake)
endfunction()

# remitra_standin(<target> <file>...): a stand-in for an outside library, as build/tests/<target>.dll.
function(remitra_standin target)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
endfunction()
