target_sources(zorvane_platform PRIVATE
    launcher.cpp
    launcher_spawn.cpp
    parport_device.cpp
    thread_priority.cpp
)
