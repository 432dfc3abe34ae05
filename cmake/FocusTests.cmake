# Read by CTest after it has listed a program's tests.
list(FILTER discovered INCLUDE REGEX "^[^.]+\\.[^.]*Focus[^.]*\\.")
if(discovered)
    set_tests_properties(${discovered} PROPERTIES RUN_SERIAL TRUE)
endif()
