# Receivers: serial line, LIRC device, recordings, and the clock that timestamps them.
target_sources(zorvane_platform PRIVATE
    clock_monotonic.cpp
    lirc_source.cpp
    receiver_opener.cpp
    receiver_release_event.cpp
    recording_source.cpp
    serial_line_source.cpp
    serial_release_signal.cpp
)
