#include "platform/qt/qt_sound_player.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace kov {

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::loading() const
{
    for (const auto& [path, effect] : effects_)
        if (effect->status() == QSoundEffect::Loading)
            return true;
    return false;
}

void QtSoundPlayer::beep()
{
    QApplication::beep();
}

void QtSoundPlayer::playFile(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile())
        return; // a missing file is silent, with no default sound in its place
    auto& effect = effects_[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file));
    }
    // Loading finishes in the event loop; play() then starts it, as the
    // program's waits keep the events going.
    effect->play();
}

} // namespace kov
