// A program that owns a name on the session bus and then answers nothing: its
// object is registered, but its only thread sleeps reading stdin, so every call
// to it stays unanswered. Prints "ready" once the name is owned and ends when
// stdin closes. Usage: kov_bus_quiet_peer <bus name>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    QObject object;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/", &object, QDBusConnection::ExportAllContents) ||
        !bus.registerService(QString::fromLocal8Bit(argv[1])))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
