#include "platform/system/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace kov {

LockFileInstance::LockFileInstance(const std::string& folder, const std::string& key)
{
    const QString name = QString::fromStdString(key) + "-" + QString::number(getuid()) + ".lock";
    lock_ = std::make_unique<QLockFile>(QDir(QString::fromStdString(folder)).filePath(name));
    lock_->setStaleLockTime(0); // a lock is stale only when its process is gone
}

LockFileInstance::~LockFileInstance() = default;

bool LockFileInstance::anotherCopyRuns()
{
    if (!checked_) {
        checked_ = true;
        another_ = !lock_->tryLock(0);
    }
    return another_;
}

void LockFileInstance::release()
{
    lock_->unlock();
}

std::string LockFileInstance::defaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir.toStdString();
}

} // namespace kov
