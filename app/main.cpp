#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Kovex");
    w.setCentralWidget(new QMdiArea);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
