#include "keys/data_files.h"

#include "core/data_file_io.h"
#include "core/program_state.h"

DataFilesLoad LoadDataFiles(CommandTableViews* views) {
    DataFilesLoad result;
    result.keyFile = ReadKeyFile(DataFilePath("Remote.dat"));
    result.commandTable = ReadCommandTableFile(DataFilePath("Zorvane.bin"), views);
    return result;
}

bool SaveDataFiles(const std::string& commandTablePath) {
    const std::string commandsPath =
        commandTablePath.empty() ? DataFilePath("Zorvane.bin") : commandTablePath;
    const std::string keysPath = DataFilePath("Remote.dat");
    if (!ConsentToReplace({commandsPath, keysPath}))
        return false;
    const bool commandsWritten = WriteCommandTableFile(commandsPath);
    const bool keysWritten = WriteKeyFile(keysPath);
    return commandsWritten && keysWritten;
}

bool ExportKeyFile(const std::string& path) {
    return ConsentToReplace({path}) && WriteKeyFile(path);
}
