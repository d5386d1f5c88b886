#include "telescope/scopeinfo/scope_info.h"

#include <cmath>

#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "core/time/ast_time.h"
#include "core/time/time_text.h"
#include "platform/error.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {

// Degrees to arcseconds through the degree, minute and second breakdown, 3 decimals.
double arcseconds(double degrees)
{
    const DegValue v = DegFromDouble(degrees);
    return DegToAst(v.Deg, v.Min, v.Sec);
}

} // namespace

void SetFrameScopeInfo(CCDFrame& frame)
{
    try {
        const Settings& s = settings();
        if (s.HeaderUpdate) {
            frame.EQUINOX = 2000.0;
            frame.Telescop = s.OptikName;
            const CameraTables& tables = cameraTables();
            const KameraInfo& camera = tables.cam(tables.AktTyp); // error 9 when not in the table
            frame.Instrument = camera.Name;
            frame.SetTemp = camera.TempSoll;
            frame.Diameter = s.OptikDiameter;
            frame.CRPIX1 = frame.Width / 2.0;
            frame.CRPIX2 = frame.Height / 2.0;
            if (s.BrennweiteEff > 1.0f) {
                frame.FocalLen = s.BrennweiteEff;
                frame.CDELT1 = arcseconds(AtnDeg(frame.XPIXSZ / 10000.0, frame.FocalLen));
                frame.CDELT2 = arcseconds(AtnDeg(frame.YPIXSZ / 10000.0, frame.FocalLen));
            } else {
                frame.FocalLen = 0;
            }
        }
        if (s.ScopeType == 1 && s.HeaderUpdateScope && scopeConnected()) {
            ascom::Telescope& t = *handBox().ScopeObj;
            frame.Deklin = t.Declination() * 3600;
            frame.Rektas = t.RightAscension() * 3600;
            frame.Latitude = t.SiteLatitude() * 3600;
            // East positive from the driver, east negative in the frame.
            frame.Longitude = -t.SiteLongitude() * 3600;
        }
    } catch (const std::exception&) {
        // No message: the fields written so far keep their new values.
    }
}

} // namespace kov
