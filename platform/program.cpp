/*
 * Switches the program-wide state through one pointer: null means the static Program, and nested
 * ScopedPrograms must end in reverse order to restore it correctly.
 */
#include "platform/program.h"

namespace kov {
namespace {
Program* g_current = nullptr;

Program& processProgram()
{
    static Program p;
    return p;
}
} // namespace

Program& program()
{
    return g_current ? *g_current : processProgram();
}

ScopedProgram::ScopedProgram() : current_(std::make_unique<Program>()), previous_(g_current)
{
    g_current = current_.get();
}

ScopedProgram::~ScopedProgram()
{
    g_current = previous_;
}

} // namespace kov
