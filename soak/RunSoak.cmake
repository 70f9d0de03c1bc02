# Runs switchboard-soak in a fresh program folder laid out as the real one: soak-runs/<name>/bin,
# with the prompts at ..\..\demowav\ (a link to the project's) and the two prompts the program
# reads from its own folder copied in. The folder is removed after a run that passed; after a
# breach it stays, recordings and all, to be looked at.
#   cmake -DSOAK=... -DFOLDER=... -DPROGRAM_FOLDER=... -DHOURS=... -DSEED=... [-DEMULATOR=command]
#         -P RunSoak.cmake
# EMULATOR runs a cross-built program (Wine for a Windows build).

get_filename_component(run_root ${FOLDER} DIRECTORY)
file(REMOVE_RECURSE ${run_root})
file(MAKE_DIRECTORY ${FOLDER})
foreach(prompt switchover.wav background.wav)
    file(COPY ${PROGRAM_FOLDER}/${prompt} DESTINATION ${FOLDER})
endforeach()

execute_process(
    COMMAND ${EMULATOR} ${SOAK} --hours ${HOURS} --seed ${SEED} --folder ${FOLDER}
    RESULT_VARIABLE status)

if(NOT status STREQUAL "0")
    message(FATAL_ERROR "switchboard-soak ended with ${status}; its folder is kept: ${FOLDER}")
endif()
file(REMOVE_RECURSE ${run_root})
