/*
 * Builds synthetic frames pixel by pixel for the tests and runs command-line programs to their end
 * with both output streams captured. runTool gives nullopt for a program that does not start and
 * also for one that overruns its time, so callers test the optional before they look at the exit
 * code.
 */
#include "tests/frame/io/picture_test_util.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "frame/stats/frame_stats.h"

namespace kov::test {

CCDFrame makePicture(int32_t w, int32_t h, const std::function<float(int, int)>& f)
{
    CCDFrame frame;
    frame.resizePicture(w, h);
    frame.PiCount = 1;
    frame.PicType = pictype::Single;
    float* p = frame.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = f(x, y);
    setMaxMin(frame, 0, 0);
    frame.markValid();
    return frame;
}

std::optional<ToolResult> runTool(const std::string& program, const std::vector<std::string>& args,
                                  int timeoutMs)
{
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    QProcess p;
    p.start(QString::fromStdString(program), list);
    if (!p.waitForStarted(10000))
        return std::nullopt;
    // With its input closed, a program that reads standard input meets end of file instead of
    // waiting for the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    ToolResult r;
    // A crashed process has no meaningful exit code, so -1 keeps it from passing for success.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    r.out.assign(out.constData(), static_cast<size_t>(out.size()));
    r.err.assign(err.constData(), static_cast<size_t>(err.size()));
    return r;
}

bool toolExists(const std::string& program)
{
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

} // namespace kov::test
