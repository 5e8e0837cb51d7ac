#include "keys/data_files.h"

#include "core/program_state.h"
#include "keys/key_file.h"

DataFilesLoad LoadDataFiles(CommandTableViews* views) {
    DataFilesLoad result;
    result.keyFileRead = ReadKeyFile(DataFilePath("Remote.dat"));
    result.commandTable = ReadCommandTableFile(DataFilePath("Zorvane.bin"), views);
    return result;
}

bool SaveDataFiles(const std::string& commandTablePath) {
    std::string path = commandTablePath.empty() ? DataFilePath("Zorvane.bin") : commandTablePath;
    bool commandsWritten = WriteCommandTableFile(path);
    bool keysWritten = WriteKeyFile(DataFilePath("Remote.dat"));
    return commandsWritten && keysWritten;
}
