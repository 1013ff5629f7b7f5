#include "quillmark/common/CommandWindows.h"

#include <map>

namespace quillmark {
namespace {
std::map<CommandWindow, WindowOpener>& openers()
{
    static std::map<CommandWindow, WindowOpener> all;
    return all;
}
} // namespace

void setCommandWindow(CommandWindow window, WindowOpener opener)
{
    if (opener)
        openers()[window] = std::move(opener);
    else
        openers().erase(window);
}

bool openCommandWindow(CommandWindow window, QWidget* parent)
{
    const auto found = openers().find(window);
    if (found == openers().end())
        return false;
    // A copy, so an opener that re-registers itself while it runs stays alive.
    const WindowOpener opener = found->second;
    opener(parent);
    return true;
}

} // namespace quillmark
