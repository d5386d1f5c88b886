/*
 * Builds dated lines and appends them to a monthly text file. writeTraceFile is the centre: it
 * checks the shared TraceState, stamps the line, shows it if asked and hands it to appendToFile,
 * which reports failure as text rather than by throwing. The first such text goes to the error
 * box, later ones are dropped.
 */
#include "core/entry/trace.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cerrno>
#include <cstdio>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "platform/services.h"

namespace kov {

namespace {

// The user's short date with a four-digit year, and the time of day with seconds.
std::string regionalDate(const WallTime& t)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The test keeps a format that already has four digits from being doubled to eight; "dd.MM.yy"
    // becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(QDate(t.year, t.month, t.day), format).toStdString();
}

std::string regionalTime(const WallTime& t)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        // Seconds go right behind the minutes, before an AM/PM mark: "h:mm AP" becomes "h:mm:ss
        // AP". A format without "mm" stays as it is.
        const qsizetype m = format.lastIndexOf(QLatin1String("mm"));
        if (m >= 0)
            format.insert(m + 2, QLatin1String(":ss"));
    }
    return locale.toString(QTime(t.hour, t.minute, t.second), format).toStdString();
}

std::string protocolDir()
{
    const std::string& dir = traceState().Protocols;
    if (dir.empty())
        return programDir() + "/";
    return dir.back() == '/' ? dir : dir + "/";
}

// Appends the bytes; on failure returns the description of the error.
std::string appendToFile(const std::string& path, const std::string& bytes)
{
    // Append mode creates a missing file but not a missing folder, so ENOENT below points to the
    // path. Binary mode keeps the CR LF unchanged.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "Pfad nicht gefunden: " + path;
        return "Fehler beim Zugriff auf Pfad/Datei: " + path;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write. Buffered bytes may reach the disk only here, so a full disk
    // can show up as a failed close.
    const bool closed = std::fclose(f) == 0;
    return ok && closed ? std::string() : "Fehler beim Schreiben in Datei: " + path;
}

} // namespace

TraceState& traceState()
{
    return program().get<TraceState>();
}

std::string traceFilePath(int month)
{
    return protocolDir() + programTitle() + "_trace_" + Format(month, "00") + ".txt";
}

std::string currentTraceFilePath()
{
    return traceFilePath(clock().localTime().month);
}

void writeTraceFile(const std::string& line, bool force)
{
    TraceState& state = traceState();
    if (!force && !state.TraceMode)
        return;
    // One clock reading serves both the stamp and the file's month, so a line written as the month
    // turns lands in the file that matches its date.
    const WallTime now = clock().localTime();
    const std::string traceLine = regionalDate(now) + "\t" + regionalTime(now) + "\t" + line;
    if (state.TraceMsgBox)
        ui().msgBox({traceLine, {}, MsgButtons::Ok, MsgIcon::None, 1});
    const std::string error = appendToFile(traceFilePath(now.month), traceLine + "\r\n");
    if (error.empty() || state.failureShown)
        return;
    // Set before the box opens, so a trace line that fails while the box is up does not open a
    // second one.
    state.failureShown = true;
    ShowModuleError("writeTraceFile", error,
                    "Weitere Fehler beim Schreiben der Trace-Datei werden in diesem Programmlauf nicht mehr "
                    "gemeldet.");
}

void traceUnsetHook(const std::string& where)
{
    writeTraceFile("Programmfehler: " + where + " ist nicht angeschlossen", true);
}

} // namespace kov
