target_sources(zorvane_platform PRIVATE
    x11_display.cpp
    x11_error_trap.cpp
    x11_hot_keys.cpp
    x11_key_names.cpp
    x11_keyboard_injector.cpp
    x11_keyboard_map.cpp
    x11_virtual_keys.cpp
    x11_window_at_point.cpp
    x11_window_finder.cpp
    x11_window_properties.cpp
    x11_xtest_keyboard.cpp
)
