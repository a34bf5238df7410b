#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>
#include <vector>

namespace drill {

// How well one colour reads on another, as the WCAG contrast ratio: 1 (none) to 21 (black
// on white). Body text wants at least 4.5.
inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double readableContrast = 4.5;
// What a focus indicator wants against what lies on either side of it.
inline constexpr double focusContrast = 3.0;

// Black or white, whichever stands out more on the ground.
inline QColor clearestOn(const QColor& ground) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, ground) >= contrastRatio(white, ground) ? black : white;
}

// The colours of the ring drawn round a focused button: its outer edge stands on the window's
// ground, its inner edge on the button's face. The theme's highlight wherever it stands out
// enough there; otherwise black or white, so that a theme whose face and ground are far apart
// gets two rings.
struct FocusRing {
    QColor outer;
    QColor inner;
};

// The face is given as the colours a style draws it in (a gradient has several): the inner ring
// must stand out from each.
inline FocusRing focusRingFor(const QColor& highlight, const std::vector<QColor>& face,
                              const QColor& ground) {
    const auto standsOutOnFace = [&](const QColor& ring) {
        return std::all_of(face.begin(), face.end(), [&](const QColor& shade) {
            return contrastRatio(ring, shade) >= focusContrast;
        });
    };
    QColor inner = highlight;
    if (!standsOutOnFace(inner)) {
        inner = standsOutOnFace(Qt::black) ? QColor(Qt::black) : QColor(Qt::white);
    }
    return {contrastRatio(highlight, ground) >= focusContrast ? highlight : clearestOn(ground),
            inner};
}

}  // namespace drill
