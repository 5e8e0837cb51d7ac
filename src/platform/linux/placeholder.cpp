namespace zorvane_platform_placeholder {}
