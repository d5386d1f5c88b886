#pragma once
// The comet page ("Komet") of the guide window's tab strip: the four input
// boxes and the three outputs of CometPage. Typing converts at every change,
// leaving a box checks its range.
#include <QWidget>
#include <array>

#include "guiding/comet/comet_page.h"

class QLineEdit;

namespace kov {

class CometPageWidget : public QWidget {
public:
    CometPageWidget(CometPage& page, QWidget* parent = nullptr);

    // Shows the page's texts; the box being typed into keeps what was typed.
    void refresh();
    QLineEdit* box(CometBox b) const { return boxes_[static_cast<int>(b)]; }

private:
    CometPage& page_;
    std::array<QLineEdit*, 4> boxes_{};
    QLineEdit* raDriftPix_ = nullptr;
    QLineEdit* deDriftPix_ = nullptr;
    QLineEdit* maxGuideTime_ = nullptr;
};

} // namespace kov
