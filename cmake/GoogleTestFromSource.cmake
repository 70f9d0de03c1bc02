# GoogleTest built by the project's own compiler from the sources that Debian's libgtest-dev
# ships in /usr/src/googletest: for cross builds, where no GoogleTest for the target is
# installed. Gives the same GTest::gtest and GTest::gtest_main targets as find_package(GTest).
set(SWITCHBOARD_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's sources, for builds that compile it themselves")
if(NOT EXISTS ${SWITCHBOARD_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${SWITCHBOARD_GOOGLETEST_SOURCE} "
                        "(Debian: apt-get install libgtest-dev)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SWITCHBOARD_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
