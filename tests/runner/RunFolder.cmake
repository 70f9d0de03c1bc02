# The runner started without --folder, beside recordings the window made in its folder: it
# leaves that folder as it was, runs in a folder of its own in the temporary folder, names it on
# its output and leaves what the script made there.
#   cmake -DSIM=... -DPROMPTS=... -DWORK=... -DSCRIPT=... -P RunFolder.cmake
# The runner is copied into WORK/build/bin, two folders below a link to the prompts, as the
# build lays it out; WORK/temp is the temporary folder.

file(REMOVE_RECURSE ${WORK})
set(bin ${WORK}/build/bin)
file(MAKE_DIRECTORY ${bin} ${WORK}/temp)
file(CREATE_LINK ${PROMPTS} ${WORK}/demowav SYMBOLIC COPY_ON_ERROR)
file(COPY ${SIM} DESTINATION ${bin})
get_filename_component(sim_name ${SIM} NAME)
file(WRITE ${bin}/UserCh2001.wav "a call recorded in the window")
file(WRITE ${bin}/test.voc "a message a caller left")

set(ENV{TMPDIR} ${WORK}/temp)
execute_process(
    COMMAND ${bin}/${sim_name} ${SCRIPT}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    ERROR_VARIABLE errors ECHO_ERROR_VARIABLE)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "switchboard-sim ended with ${status}, expected 0")
endif()

foreach(name UserCh2001.wav test.voc)
    file(READ ${bin}/${name} kept)
    if(NOT kept MATCHES "^a (call recorded in the window|message a caller left)$")
        message(FATAL_ERROR "the run replaced ${bin}/${name}")
    endif()
endforeach()
file(GLOB left RELATIVE ${bin} ${bin}/*)
list(SORT left)
if(NOT left STREQUAL "UserCh2001.wav;${sim_name};test.voc")
    message(FATAL_ERROR "the run left files in the runner's own folder: ${left}")
endif()

if(NOT output MATCHES "the program folder of this run: ([^\n]+)\n")
    message(FATAL_ERROR "the output does not name the run's folder")
endif()
set(run_folder ${CMAKE_MATCH_1})
if(NOT run_folder MATCHES "^${WORK}/temp/switchboard-sim-run-folder-[0-9]+/build/bin$")
    message(FATAL_ERROR "the run's folder ${run_folder} is not one of its own in ${WORK}/temp")
endif()
foreach(name UserCh2001.wav test.voc heard.wav)
    if(NOT EXISTS ${run_folder}/${name})
        message(FATAL_ERROR "the run's folder holds no ${name}")
    endif()
endforeach()
if(NOT output MATCHES "run-folder.scn: passed, [0-9]+ expectations held")
    message(FATAL_ERROR "the output does not say that the run passed")
endif()
file(REMOVE_RECURSE ${WORK})
