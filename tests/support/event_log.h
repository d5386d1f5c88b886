#pragma once
// What reached the program's objects while a test looked: events of the given
// types, each with the name of the object it reached (its class name when it
// has none). Tests of what a timer's work draws or lays out use it.
#include <QApplication>
#include <QEvent>
#include <QString>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kov::test {

class EventLog : public QObject {
public:
    explicit EventLog(std::vector<QEvent::Type> types) : types_(std::move(types))
    {
        qApp->installEventFilter(this);
    }
    ~EventLog() override { qApp->removeEventFilter(this); }

    int count(QEvent::Type type) const
    {
        return static_cast<int>(
            std::count_if(seen_.begin(), seen_.end(), [&](const auto& e) { return e.first == type; }));
    }
    bool has(QEvent::Type type, const QString& name) const
    {
        return std::find(seen_.begin(), seen_.end(), std::make_pair(type, name)) != seen_.end();
    }
    void clear() { seen_.clear(); }
    std::string text() const
    {
        std::string t;
        for (const auto& [type, name] : seen_)
            t += std::to_string(type) + ":" + name.toStdString() + " ";
        return t;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (std::find(types_.begin(), types_.end(), event->type()) != types_.end())
            seen_.emplace_back(event->type(), watched->objectName().isEmpty()
                                                  ? QString(watched->metaObject()->className())
                                                  : watched->objectName());
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    std::vector<std::pair<QEvent::Type, QString>> seen_;
};

// Delivers what was left for the event loop: a layout request posts the paint
// it causes, so a few rounds (no waiting: the events are there).
inline void deliverPostedEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace kov::test
