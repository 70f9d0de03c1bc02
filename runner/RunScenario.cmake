# Runs one scenario in a fresh program folder and checks its exit status (and, when given, that
# the runner's messages match MESSAGE and its output matches OUTPUT). The scenarios are written
# for the default board, so the board's environment settings are cleared.
#   cmake -DSIM=... -DSCRIPT=... -DFOLDER=... -DPROGRAM_FOLDER=... -DEXIT_STATUS=0
#         [-DMESSAGE=regex] [-DOUTPUT=regex] [-DEMULATOR=command] [-DBOARD=dll]
#         -P RunScenario.cmake
# EMULATOR runs a cross-built runner (Wine for a Windows build); BOARD is the runner's --board.

unset(ENV{SWITCHBOARD_SIM_CHANNELS})
unset(ENV{SWITCHBOARD_SIM_OPEN_ERROR})
unset(ENV{SWITCHBOARD_CALLING_NUMBER})

get_filename_component(run_root ${FOLDER} DIRECTORY)
file(REMOVE_RECURSE ${run_root})
file(MAKE_DIRECTORY ${FOLDER})
foreach(prompt switchover.wav background.wav)
    file(COPY ${PROGRAM_FOLDER}/${prompt} DESTINATION ${FOLDER})
endforeach()

set(board_option)
if(BOARD)
    set(board_option --board ${BOARD})
endif()
execute_process(
    COMMAND ${EMULATOR} ${SIM} ${board_option} --folder ${FOLDER} ${SCRIPT}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    ERROR_VARIABLE errors ECHO_ERROR_VARIABLE)

if(NOT status STREQUAL EXIT_STATUS)
    message(FATAL_ERROR "switchboard-sim ended with ${status}, expected ${EXIT_STATUS}")
endif()
if(MESSAGE AND NOT errors MATCHES "${MESSAGE}")
    message(FATAL_ERROR "the runner's message does not match: ${MESSAGE}")
endif()
if(OUTPUT AND NOT output MATCHES "${OUTPUT}")
    message(FATAL_ERROR "the runner's output does not match: ${OUTPUT}")
endif()
