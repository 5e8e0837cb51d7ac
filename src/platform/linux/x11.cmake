target_sources(zorvane_platform PRIVATE x11.cpp)
