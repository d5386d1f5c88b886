#include "platform/system/single_instance.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kov {

namespace {

// Locks of the open file itself (not of the process), on the whole file. A
// lock changes its kind in place, so no other copy's check falls between an
// exclusive lock and the shared one it becomes.
bool setLock(int fd, short type, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}

int openLockFile(const std::string& file)
{
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

} // namespace

LockFileInstance::LockFileInstance(const std::string& folder, const std::string& key,
                                   const std::string& programFolder)
{
    const QString title = QString::fromStdString(key);
    files_.push_back(QDir(QString::fromStdString(folder))
                         .filePath(title + "-" + QString::number(getuid()) + ".lock")
                         .toStdString());
    if (!programFolder.empty())
        files_.push_back(QDir(QString::fromStdString(programFolder)).filePath(title + ".lock").toStdString());
}

LockFileInstance::~LockFileInstance()
{
    release();
}

bool LockFileInstance::anotherCopyRuns()
{
    if (checked_)
        return another_;
    checked_ = true;
    for (const std::string& file : files_) {
        const int fd = openLockFile(file);
        if (fd < 0)
            continue; // a folder that takes no lock file says nothing about another copy
        held_.push_back(fd);
        if (setLock(fd, F_WRLCK, false)) {
            setLock(fd, F_RDLCK, false); // alone: from now on the claim others see
        } else if (errno == EAGAIN || errno == EACCES) {
            another_ = true;
        }
    }
    if (another_)
        release();
    return another_;
}

void LockFileInstance::runBesideOthers()
{
    release();
    for (const std::string& file : files_) {
        const int fd = openLockFile(file);
        if (fd < 0)
            continue;
        // Waits only while another copy's check holds its file alone, for an instant.
        if (setLock(fd, F_RDLCK, true))
            held_.push_back(fd);
        else
            ::close(fd);
    }
}

void LockFileInstance::release()
{
    for (const int fd : held_)
        ::close(fd); // closing the file frees its lock
    held_.clear();
}

std::string LockFileInstance::defaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir.toStdString();
}

} // namespace kov
