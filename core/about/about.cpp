/*
 * Supplies the logic behind three dialogs without any widgets: the texts of the about box, the
 * desiccant reminder and the saving of the status report. The reminder works on whole day numbers;
 * its next date lives in the settings and is written to the ini file whenever it changes here.
 * rememberDueAtStart sets a first date and tests it, and applyRememberChoice moves it on after the
 * user's answer. Results and errors of the report and the system-information start are shown
 * through ui().
 */
#include "core/about/about.h"

#include <QStandardPaths>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/entry/entry.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/ast_time.h"
#include "platform/process_launcher.h"
#include "platform/services.h"

namespace kov {

AboutTexts aboutTexts()
{
    const ProgramVersion& v = programVersion();
    const std::string name = settings().ProgName;
    AboutTexts t;
    t.version = GetLangString(4, "Version ") + CStr(v.major) + "." + CStr(v.minor) + "." + CStr(v.revision);
    t.title = name;
    // The program name stands outside the language string, so the sentence has to bring its own
    // leading space.
    t.description =
        name + GetLangString(5, std::string(" ist eine Software zum Ansteuern der USB CCD-Kameras von ") +
                                    kCameraMaker +
                                    ". Es stehen weitere nützliche Funktionen wie Bilddarstellung, "
                                    "Teleskopansteuerung, Nachführung usw. zur Verfügung");
    t.disclaimer = GetLangString(6, "Bitte beachten sie:") + "\r" +
                   GetLangString(7, "Die Verwendung dieses Programmes erfolgt auf eigene Gefahr!");
    return t;
}

void StartSysInfo()
{
    // The desktop's system-information programs, in order of preference.
    for (const char* name : {"hardinfo2", "hardinfo", "gnome-system-monitor", "ksysguard"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        // A program that is installed but fails to start does not end the search; the next name is
        // tried, and the message appears only when all have failed.
        if (!path.isEmpty() && processLauncher().start(path.toStdString(), {}))
            return;
    }
    ui().message(GetLangString(8, "Systeminformationsprogramm zur Zeit nicht verfügbar."));
}

int32_t todayDayNumber()
{
    const WallTime t = clock().localTime();
    const double jd =
        JulianDate(static_cast<float>(t.day), static_cast<float>(t.month), static_cast<float>(t.year), 0.0);
    // A Julian date changes at noon, so midnight ends in .5 and is rounded down: 1 January 2000 at
    // 0 h is 2451544.5 and gives 2451544. The number is therefore the same all through a local
    // day.
    return static_cast<int32_t>(std::floor(jd));
}

std::string rememberHintText(int32_t period)
{
    return "Das Trockenmittel der Kamera sollte alle " + CStr(period) +
           " Tage gewechselt werden. Andernfalls kann der CCD-Sensor mit Tau beschlagen und dadurch "
           "beschädigt werden!";
}

std::string rememberOption1Text(int32_t period)
{
    return "Ich habe gerade das Trockenmittel gewechselt. Erinnern sie mich wieder in " + CStr(period) +
           " Tagen.";
}

void applyRememberChoice(int option)
{
    // Option 0 and any unknown value, such as the -1 of a button group without a selection, leave
    // the stored date alone.
    if (option != 1 && option != 2)
        return;
    Settings& s = settings();
    // Counted from today and not from the old due date, so a late answer still gives the full
    // interval: on day 2460000 option 2 stores 2460007.
    s.NextRemember = todayDayNumber() + (option == 1 ? s.NextRememberPeriod : 7);
    WriteIni("System", "NextRemember", CStr(s.NextRemember));
}

bool rememberDueAtStart()
{
    Settings& s = settings();
    const int32_t today = todayDayNumber();
    // 0 stands for "no date set yet".
    if (s.NextRemember == 0) {
        s.NextRemember = today + s.NextRememberPeriod;
        // Kept only in memory the date would be computed anew at every start and
        // the reminder would never come; the settings save does not write it.
        WriteIni("System", "NextRemember", CStr(s.NextRemember));
    }
    // Strictly later: with a stored date of 2460180 the reminder first comes on day 2460181. It
    // then returns at each start until an answer moves the date.
    return today > s.NextRemember;
}

// Adds the slash only where it is missing, so "/data/log" and "/data/log/" give the same path.
// Without a protocol directory the program's own folder is used.
std::string statusReportFilePath()
{
    std::string dir = traceState().Protocols;
    if (dir.empty())
        dir = programDir() + "/";
    else if (dir.back() != '/')
        dir += '/';
    return dir + "Status.txt";
}

std::string statusReportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

bool saveStatusReport(const std::vector<std::string>& lines)
{
    const std::string path = statusReportFilePath();
    // Doubles as the error flag: an empty text means that the file was written.
    std::string failure;
    std::error_code ec;
    std::filesystem::remove(path, ec); // a missing file is no error
    {
        // Binary mode keeps the CR LF pairs exactly as statusReportText made them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            failure = "Die Datei kann nicht angelegt werden.";
        else {
            const std::string text = statusReportText(lines);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closed before the test because buffered text may reach the disk only now; a full
            // disk could otherwise go unnoticed.
            out.close();
            if (!out)
                failure = "Die Datei kann nicht geschrieben werden.";
        }
    }
    if (!failure.empty()) {
        ui().message("Fehler beim erstellen der Datei: '" + path + "'\r" + failure);
        return false;
    }
    ui().message("Statusbericht gespeichert in: " + path);
    return true;
}

} // namespace kov
