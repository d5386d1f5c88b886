#include "core/entry/entry.h"

#include <filesystem>

#include "platform/process_launcher.h"
#include "platform/services.h"
#include "platform/system/single_instance.h"

namespace kov {

std::string secondCopyQuestion()
{
    return "Achtung!\r\n"
           "Es läuft bereits eine Instanz dieser Anwendung. Sollten sie mit dieser Instanz die selben "
           "Schnittstellen benutzen, werden die angeschlossenen Geräte nicht mehr funktionieren!\r\n\r\n"
           "Wollen sie trotz dem das Programm starten?";
}

bool Main(const std::function<void()>& loadMainWindow)
{
    if (anotherCopyRuns()) {
        const MsgResult answer = ui().msgBox({secondCopyQuestion(), {}, MsgButtons::YesNo, MsgIcon::None, 2});
        if (answer != MsgResult::Yes)
            return false;
        // Running beside the other copy, this one claims the lock too, so a
        // further copy is asked whichever of the two still runs.
        if (auto* lock = dynamic_cast<LockFileInstance*>(services().instance.get()))
            lock->runBesideOthers();
    }
    if (loadMainWindow)
        loadMainWindow();
    return true;
}

namespace {

// Every file the program shows the user (help, readme, history, trace file)
// opens here, so that each says the same when its opener cannot be started.
void openForUser(const std::string& opener, const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ui().msgBox({"Datei " + path + " nicht gefunden!", {}, MsgButtons::Ok, MsgIcon::None, 1});
        return;
    }
    if (!processLauncher().start(opener, {path}))
        ui().msgBox({openerMissingText(opener, path), {}, MsgButtons::Ok, MsgIcon::Exclamation, 1});
}

} // namespace

void ShowInNotepad(const std::string& file, bool inProgramDir)
{
    openForUser(textEditorProgram(), inProgramDir ? programDir() + "/" + file : file);
}

std::string helpPagePath(const std::string& topic)
{
    std::string page = topic.empty() ? "_Highlights/highlights.htm" : topic;
    for (char& c : page)
        if (c == '\\')
            c = '/';
    while (!page.empty() && page.front() == '/')
        page.erase(0, 1);
    const std::string helpDir = programDir() + "/help/";
    std::error_code ec;
    if (page.find("..") == std::string::npos && std::filesystem::is_regular_file(helpDir + page, ec))
        return helpDir + page;
    if (std::filesystem::is_regular_file(helpDir + "index.html", ec))
        return helpDir + "index.html";
    // Without help pages the shipped readme is the help.
    return programDir() + "/readme.txt";
}

void ShowHelp(const std::string& topic)
{
    openForUser(kHelpOpener, helpPagePath(topic));
}

std::string openerMissingText(const std::string& opener, const std::string& path)
{
    const std::string what =
        opener == kHelpOpener ? "', das Dateien mit dem passenden Programm des Desktops öffnet," : "',";
    return "Die Datei kann nicht angezeigt werden: das Programm '" + opener + what +
           " wurde nicht gefunden.\r\nDie Datei steht in " + path + ".";
}

std::string GetLangString(int32_t /*number*/, const std::string& defaultText)
{
    return defaultText;
}

void InitLanguage() {}

void SetFormLanguage(QWidget* /*window*/) {}

} // namespace kov
