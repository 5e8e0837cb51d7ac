#include "cli/name_choice.h"

#include "cli/terminal_text.h"

std::optional<int> ChooseByName(const std::string& text, const std::vector<std::string>& names,
                                const std::string& what) {
    std::string problem;
    std::optional<int> index = IndexNamed(text, names, what, problem);
    if (!index)
        PrintProblem(EscapeControls(problem));
    return index;
}
