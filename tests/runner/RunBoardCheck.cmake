# Runs `switchboard-sim --check-board` in a fresh folder that holds a copy of the runner and, as
# ONDRELDRV.dll, a copy of LIBRARY (or the text TEXT, or nothing when neither is given), and
# checks its exit status, that its output matches every regular expression of OUTPUT (separated
# by @@), and that board-check.txt beside it holds the report it printed.
#   cmake -DSIM=... -DFOLDER=... -DEXIT_STATUS=0 [-DLIBRARY=path | -DTEXT=...] [-DOUTPUT=...]
#         [-DOPEN_ERROR=text] [-DEMULATOR=command] -P RunBoardCheck.cmake
# OPEN_ERROR makes the simulated board's library fail to open with that text.

unset(ENV{SWITCHBOARD_SIM_CHANNELS})
unset(ENV{SWITCHBOARD_SIM_OPEN_ERROR})
if(OPEN_ERROR)
    set(ENV{SWITCHBOARD_SIM_OPEN_ERROR} "${OPEN_ERROR}")
endif()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(COPY ${SIM} DESTINATION ${FOLDER})
get_filename_component(runner ${SIM} NAME)
if(LIBRARY)
    file(COPY_FILE ${LIBRARY} ${FOLDER}/ONDRELDRV.dll)
elseif(DEFINED TEXT)
    file(WRITE ${FOLDER}/ONDRELDRV.dll "${TEXT}")
endif()

execute_process(
    COMMAND ${EMULATOR} ${FOLDER}/${runner} --check-board
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    ERROR_VARIABLE errors ECHO_ERROR_VARIABLE)
string(REPLACE "\r\n" "\n" output "${output}")

if(NOT status STREQUAL EXIT_STATUS)
    message(FATAL_ERROR "switchboard-sim --check-board ended with ${status}, expected ${EXIT_STATUS}")
endif()
string(REPLACE "@@" ";" expectations "${OUTPUT}")
foreach(expected IN LISTS expectations)
    if(NOT output MATCHES "${expected}")
        message(FATAL_ERROR "the check's output does not match: ${expected}")
    endif()
endforeach()

# The report to send us: UTF-8 with a byte-order mark and Windows line ends, as printed.
set(report_path ${FOLDER}/board-check.txt)
if(NOT EXISTS ${report_path})
    message(FATAL_ERROR "no report in ${report_path}")
endif()
file(READ ${report_path} bytes HEX)
if(NOT bytes MATCHES "^efbbbf")
    message(FATAL_ERROR "the report does not start with a UTF-8 byte-order mark")
endif()
if(NOT bytes MATCHES "^(..)*0d0a" OR bytes MATCHES "^(..)*([^0].|0[^d])0a")
    message(FATAL_ERROR "the report's lines do not end in CR LF")
endif()
# Read as text, the report comes without its CRs.
file(READ ${report_path} report)
string(SUBSTRING "${report}" 3 -1 report)
string(REPLACE "\r" "" report "${report}")
string(FIND "${output}" "${report}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the report is not what the check printed")
endif()
