#include "capture/program_reset.h"

#include "capture/edge_capture.h"
#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/main_window_host.h"
#include "keys/data_file_reload.h"
#include "keys/key_library.h"
#include "keys/recovery_set.h"
#include "parport/port_access.h"
#include "recognition/key_matcher.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"

void ResetProgramState() {
    ResetSettingsState();
    ResetDataFileState();
    ResetDebugMode();
    ResetKeyLibrary();
    ResetRecoverySet();
    ResetDataFileReload();
    ResetCommandState();
    ResetPortAccess();
    g_bBestOfAgreeingKeys = 1;
    ResetRecognitionState();
    ResetLearning();
    ResetRecognitionQueue();
    ResetCapture();
    g_pMainDialog = nullptr;
}
