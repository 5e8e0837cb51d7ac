target_sources(zorvane_platform PRIVATE devices.cpp)
