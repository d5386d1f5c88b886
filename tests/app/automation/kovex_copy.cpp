/*
 * Launches the program as a child process in temporary folders on a private session bus and talks
 * to it through the gdbus command. The constructor lays out files and environment and starts the
 * process at once; waitServing then polls until the program's name is on the bus, and only from
 * there do calls reach it. Property reads and writes go through busCall, while nameHasOwner asks
 * the bus daemon itself. The bus is held by reference, so it has to outlive the copy.
 */
#include "tests/app/automation/kovex_copy.h"

#include <filesystem>
#include <fstream>

namespace kov::test {

namespace fs = std::filesystem;

KovexCopy::KovexCopy(const PrivateBus& bus, const std::string& title, const std::string& systemKeys,
                     const KovexCopy* sameFolderAs, const std::string& answerScript)
    : bus_(bus), title_(title), folder_(sameFolderAs ? sameFolderAs->folder() : home_.path())
{
    // The XDG rules demand a runtime folder with mode 0700; replace drops whatever group and other
    // bits it had.
    fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace);
    // A copy sharing a folder writes nothing here, so its systemKeys have no effect. The keys must
    // end with a newline, or [Kamera] would be glued to the last one. The temporary stream closes
    // with the statement, before the program starts.
    if (!sameFolderAs)
        std::ofstream(folder_ / (title + "_setting.ini")) << "[System]\nNoSplash=2\n"
                                                          << systemKeys << "[Kamera]\nNum=21\n";
    std::string program = (binDir() / "kovex").string();
    if (title == "KvGuide") {
        const fs::path link = home_ / "kvguide";
        fs::create_symlink(program, link);
        program = link.string();
    }
    const QString folder = QString::fromStdString(folder_.string());
    QProcessEnvironment env = bus.environment();
    env.insert("KOVALO_HOME", folder);
    env.insert("HOME", folder);
    env.insert("XDG_DATA_HOME", QString::fromStdString((folder_ / "share").string()));
    if (!answerScript.empty()) {
        // Kept in home_, not folder_, so two copies on one program folder have separate scripts.
        std::ofstream(home_ / "answers.txt") << answerScript;
        env.insert("KOVEX_ANSWER_SCRIPT", QString::fromStdString((home_ / "answers.txt").string()));
    }
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.str()));
    // Both copies of a pair look at one sky.
    env.insert("KOVALO_SKY", QString::fromStdString((bus.folder() / "sky").string()));
    env.insert("TALVO_FTD2XX", QString::fromStdString((binDir() / "libtalvo_emu.so").string()));
    env.insert("TALVO_EMU_MODEL", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("KOV_TEST");
    // Started by a relative path, as the start command starts it: the program
    // changes its working folder, and what it writes of itself must still hold.
    program = fs::path(program).lexically_relative(fs::current_path()).string(); // keeps a link's name
    // A bare name would be searched in PATH: started from the program's own folder, "kovex"
    // becomes "./kovex".
    if (program.find('/') == std::string::npos)
        program = "./" + program;
    process_ = std::make_unique<Client>(program, std::vector<std::string>{}, env);
}

KovexCopy::~KovexCopy()
{
    // Must happen before the temporary folders go, which are destroyed after this body.
    process_.reset(); // ends the program
}

ClientResult KovexCopy::end(int timeoutMs)
{
    return process_->wait(timeoutMs);
}

bool KovexCopy::waitServing(int timeoutMs)
{
    // Also stops when the process has ended, so a failed start returns false without using up the
    // timeout.
    return waitUntil([this] { return !running() || nameHasOwner(bus_, title_ + ".ExtControl"); },
                     timeoutMs) &&
           running();
}

std::vector<std::string> busCallArgs(const std::string& dest, const std::string& method,
                                     const std::vector<std::string>& args)
{
    return gdbusArgs(dest, method, args);
}

ClientResult busCall(const PrivateBus& bus, const std::string& dest, const std::string& method,
                     const std::vector<std::string>& args)
{
    return runClient("gdbus", busCallArgs(dest, method, args), bus.environment());
}

// The progId serves twice, as bus name and as the interface that Get expects.
ClientResult busGet(const PrivateBus& bus, const std::string& progId, const std::string& property)
{
    return busCall(bus, progId, "org.freedesktop.DBus.Properties.Get", {progId, property});
}

// The value is GVariant text in angle brackets, such as "<int64 40000>", because Set takes a
// variant.
ClientResult busSet(const PrivateBus& bus, const std::string& progId, const std::string& property,
                    const std::string& gvariant)
{
    return busCall(bus, progId, "org.freedesktop.DBus.Properties.Set", {progId, property, gvariant});
}

bool nameHasOwner(const PrivateBus& bus, const std::string& name)
{
    const auto r = runClient("gdbus",
                             {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                              "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name},
                             bus.environment(), 10000);
    // Any other output, a failed call included, counts as no owner.
    return r.out == "(true,)\n";
}

std::string astropyInterpreter()
{
    // Debian's python3-astropy lives beside the system interpreter; another
    // python3 earlier in PATH may lack it.
    static const std::string python = [] {
        // The first candidate whose import exits with 0 wins; the static keeps the result, even an
        // empty one, for later calls.
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (runClient(candidate, {"-c", "import astropy.io.fits"}).exitCode == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

} // namespace kov::test
