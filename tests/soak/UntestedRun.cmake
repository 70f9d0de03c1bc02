# Runs switchboard-soak where it cannot test the program, from an empty working folder, and
# checks that it does not pass, says why, and leaves nothing in the working folder.
#   cmake -DSOAK=... -DWORK=... -DCASE=no-prompts|no-temporary-folder -P UntestedRun.cmake
#  no-prompts: --folder an empty folder, with no prompts at ..\..\demowav\: status 1.
#  no-temporary-folder: TMPDIR names a folder that does not exist: status 2.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/start)
if(CASE STREQUAL "no-prompts")
    file(MAKE_DIRECTORY ${WORK}/empty/bin)
    set(arguments --folder ${WORK}/empty/bin)
    set(expected_status 1)
    set(expected "not tested: the prompt .*welcome.wav\" cannot be read")
else()
    set(ENV{TMPDIR} ${WORK}/nowhere)
    set(expected_status 2)
    set(expected "the temporary folder TMPDIR=${WORK}/nowhere cannot be used")
endif()

execute_process(
    COMMAND ${SOAK} --hours 0.1 ${arguments}
    WORKING_DIRECTORY ${WORK}/start
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    ERROR_VARIABLE errors ECHO_ERROR_VARIABLE)

if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "switchboard-soak ended with ${status}, expected ${expected_status}")
endif()
if(NOT "${output}${errors}" MATCHES "${expected}")
    message(FATAL_ERROR "switchboard-soak did not say: ${expected}")
endif()
file(GLOB left ${WORK}/start/* ${WORK}/start/.*)
if(left)
    message(FATAL_ERROR "switchboard-soak left files in its working folder: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
