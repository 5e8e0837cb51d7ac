# Turns one scdoc source into a manual page: cmake -DSCDOC=... -DSOURCE=... -DPAGE=... -P scdoc.cmake
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE} RESULT_VARIABLE failed)
if(failed)
    file(REMOVE ${PAGE})
    message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()
