// A program for the command line tests: it writes its arguments, argv[0] included, each ended by
// a NUL byte, and its working directory after them into the file $ARGUMENT_RECORD, whole or not
// at all (written aside, then renamed).

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* record = getenv("ARGUMENT_RECORD");
    if (!record)
        return 2;
    const std::string aside = std::string(record) + ".part";
    {
        std::ofstream out(aside, std::ios::binary);
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\0';
        out << std::filesystem::current_path().string();
    }
    std::filesystem::rename(aside, record);
    return 0;
}
