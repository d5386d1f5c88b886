#pragma once
// A fresh program with scripted dialogs, a picture with a full header, and a
// way to work a modal window while it is open.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "frame/header/comment_lines.h"
#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov::test {

class HeaderTest : public ::testing::Test {
protected:
    HeaderTest() { services.ui().autoAcknowledge(false); }

    static CCDFrame picture()
    {
        CCDFrame f;
        f.resizePicture(4, 3);
        f.markValid();
        f.PicType = pictype::Single;
        f.MaxPix = 1234.5f;
        f.MinPix = 12;
        f.PreviewFactor = 0;
        f.FileName = "m42.fit";
        f.Instrument = "TALVO 402";
        f.EXPOSURE = 3725.25f;
        f.EXPTRANS = 1.5f;
        f.RELTEMP = -15.5f;
        f.ExpFlags = 8;
        f.Object = "M 42";
        f.Rektas = 45015.5; // 12 h 30 m 15.5 s
        f.Deklin = -18630;  // -5° 10' 30"
        f.ImagRot = -1800;  // -0° 30' 0"
        f.CDELT1 = 1.25;
        f.CDELT2 = 1.5;
        f.XPIXSZ = 90;
        f.YPIXSZ = 90;
        f.DateObs = (2024.0 * 16 + 3) * 32 + 15; // 15.03.2024
        f.UT = 76000;                            // 21:06:40
        f.STARTIME = 3661;
        f.JD = 2460385.379629;
        f.Elevation = 420;
        f.Longitude = -49320; // 13° 42' 0" east
        f.Latitude = 183600;  // 51° 0' 0"
        f.Telescop = "C8";
        f.Diameter = 203;
        f.FocalLen = 2032;
        f.Origin = "Sternwarte";
        f.Observer = "Anna";
        AddComment(f, "Erste Zeile");
        AddComment(f, "KVL_PARAM:COL_TABLE=S");
        return f;
    }

    // Runs the action on the modal window once it is open; a window the
    // action leaves open is then cancelled, so a failing test never hangs.
    static void whileModal(std::function<void(QDialog&)> action)
    {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar point{'.'};
};

} // namespace kov::test
