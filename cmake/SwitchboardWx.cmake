# wxWidgets as one target, switchboard_wx, that carries its include folders, definitions and
# flags to everything that links it. Included by each folder that builds a window.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
if(NOT TARGET switchboard_wx)
    add_library(switchboard_wx INTERFACE)
    target_link_libraries(switchboard_wx INTERFACE ${wxWidgets_LIBRARIES})
    target_include_directories(switchboard_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(switchboard_wx INTERFACE ${wxWidgets_DEFINITIONS}
                               $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
    target_compile_options(switchboard_wx INTERFACE ${wxWidgets_CXX_FLAGS})
endif()
