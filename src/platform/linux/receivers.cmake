target_sources(zorvane_platform PRIVATE receivers.cpp)
