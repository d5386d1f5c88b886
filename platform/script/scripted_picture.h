#pragma once
// A widget that shows a picture tells the scripted user (answer_script.h)
// where one of the picture's pixels lies on it, so that a script can click a
// star by the pixel a user reads off the program. Only the script asks.
#include <QPointF>
#include <optional>

namespace kov {

class ScriptedPicture {
public:
    virtual ~ScriptedPicture() = default;
    // The point of the widget that shows the pixel (column, row counted as the
    // program shows them to the user), or nullopt when it shows no picture
    // or not that pixel.
    virtual std::optional<QPointF> pointOfPixel(double column, double row) const = 0;
};

} // namespace kov
