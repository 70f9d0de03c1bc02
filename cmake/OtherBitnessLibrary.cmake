# A small DLL of the other bitness than the build's (64-bit in a 32-bit build, 32-bit in a
# 64-bit one), for the tests of what the program says of a driver library it cannot load. It
# is built with the other MinGW-w64 compiler, when the machine has one (Debian's cross compilers
# come in pairs); without it, OUTPUT_VARIABLE is left empty and those tests are not built.
#
#   switchboard_other_bitness_library(TARGET OUTPUT OUTPUT_VARIABLE)
function(switchboard_other_bitness_library target output output_variable)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(other x86_64-w64-mingw32)
    else()
        set(other i686-w64-mingw32)
    endif()
    find_program(SWITCHBOARD_OTHER_BITNESS_CXX NAMES ${other}-g++-posix ${other}-g++)
    if(NOT SWITCHBOARD_OTHER_BITNESS_CXX)
        message(STATUS "No ${other} compiler: the tests with a library of the other bitness are left out")
        set(${output_variable} "" PARENT_SCOPE)
        return()
    endif()
    set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/support/OtherBitnessLibrary.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${SWITCHBOARD_OTHER_BITNESS_CXX} -shared -static -o ${output} ${source}
        DEPENDS ${source}
        COMMENT "A library of the other bitness: ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
    set(${output_variable} ${output} PARENT_SCOPE)
endfunction()
