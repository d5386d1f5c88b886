// A stand-in for the guide window's side of the partner link, so that the
// process test needs no camera window, guide centre or guide frames: the copy
// "KvGuide" as guider, made of the program's own parts (ExtControl on the bus,
// the guider link logic the guide window uses) and a 500 ms timer in place of
// the guide window's Timer1.
//
//   guider_standin <guide seconds>   links to "Kovex.ExtControl" as guider,
//                                    sends the guide time, and prints one
//                                    line a tick: "G" (a guide cycle would
//                                    run) or "P<protocol rows>" (paused)
//   guider_standin passive           serves ExtControl only, printing the
//                                    break it holds: "B0" or "B1"
// A line "close" on standard input closes it as the guide window closes.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "acquisition/automation/ext_control.h"
#include "core/partner/partner.h"
#include "guiding/partnerlink/guider_link.h"
#include "platform/bus/bus_server.h"
#include "platform/services.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kov::services().programTitle = "KvGuide";
    kov::bus::BusObject served("KvGuide.ExtControl", kov::extControlInterface());
    if (!served.claim()) {
        std::cout << "name taken" << std::endl;
        return 2;
    }
    const bool passive = argc > 1 && std::string(argv[1]) == "passive";
    kov::GuiderLink link;
    kov::ProtocolRows lstProtokoll;
    if (!passive) {
        link.cmdClient_Click();
        if (!link.cmdClientPressed()) {
            std::cout << "no partner" << std::endl;
            return 3;
        }
        link.sendGuideTime(argc > 1 ? std::atof(argv[1]) : 1.0);
    }
    std::cout << "ready" << std::endl;

    QTimer timer1;
    QObject::connect(&timer1, &QTimer::timeout, [&] {
        if (passive)
            std::cout << (kov::partnerState().GClientBreak ? "B1" : "B0") << std::endl;
        else if (link.partnerPause(lstProtokoll))
            std::cout << "P" << lstProtokoll.size() << std::endl;
        else
            std::cout << "G" << std::endl;
    });
    timer1.start(500);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "close") {
            // The unlink's call waits with events running: the end of the
            // input must not close a second time inside it.
            input.setEnabled(false);
            timer1.stop();
            link.Form_Unload();
            std::cout << "closed" << std::endl;
            app.quit();
        }
    });
    return app.exec();
}
