# Without a Qt for Windows (none is packaged for the build machine), the desktop program's sources
# are still compiled for Windows, against the build machine's Qt headers, though not linked: what
# would keep them from building with a Qt for Windows shows here. With one (CMAKE_PREFIX_PATH),
# this file is not used and the program is built.
set(ZORVANE_HOST_QT_HEADERS /usr/include/x86_64-linux-gnu/qt6 CACHE PATH
    "The build machine's Qt 6 headers, for compiling the desktop program's sources for Windows")
if(NOT EXISTS ${ZORVANE_HOST_QT_HEADERS}/QtWidgets)
    message(STATUS "No Qt headers at ${ZORVANE_HOST_QT_HEADERS}: the desktop program's sources "
                   "are not compiled for Windows")
    return()
endif()
add_library(zorvane_gui_compile_check OBJECT
    ${ZORVANE_GUI_SOURCES} ${ZORVANE_GUI_WIN32_SOURCES} main.cpp)
target_include_directories(zorvane_gui_compile_check SYSTEM PRIVATE
    ${ZORVANE_HOST_QT_HEADERS} ${ZORVANE_HOST_QT_HEADERS}/QtCore ${ZORVANE_HOST_QT_HEADERS}/QtGui
    ${ZORVANE_HOST_QT_HEADERS}/QtWidgets ${ZORVANE_HOST_QT_HEADERS}/QtNetwork)
target_link_libraries(zorvane_gui_compile_check PRIVATE zorvane_engine nlohmann_json::nlohmann_json)
