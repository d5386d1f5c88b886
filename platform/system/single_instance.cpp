#include "platform/system/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace kov {

namespace {

std::unique_ptr<QLockFile> lockFile(const std::string& folder, const QString& name)
{
    auto lock = std::make_unique<QLockFile>(QDir(QString::fromStdString(folder)).filePath(name));
    lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    return lock;
}

} // namespace

LockFileInstance::LockFileInstance(const std::string& folder, const std::string& key,
                                   const std::string& programFolder)
{
    const QString title = QString::fromStdString(key);
    locks_.push_back(lockFile(folder, title + "-" + QString::number(getuid()) + ".lock"));
    if (!programFolder.empty())
        locks_.push_back(lockFile(programFolder, title + ".lock"));
}

LockFileInstance::~LockFileInstance() = default;

bool LockFileInstance::anotherCopyRuns()
{
    if (checked_)
        return another_;
    checked_ = true;
    for (const auto& lock : locks_) {
        // Only a lock another process holds is another copy; a folder that
        // takes no lock file (not writable, gone) says nothing about one.
        if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
            another_ = true;
    }
    if (another_)
        release();
    return another_;
}

void LockFileInstance::release()
{
    for (const auto& lock : locks_)
        if (lock->isLocked())
            lock->unlock();
}

std::string LockFileInstance::defaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir.toStdString();
}

} // namespace kov
