#include "window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace drill {

namespace {

class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        // Orca ends what it reads with "." after a letter or a digit, which Japanese speech
        // reads aloud (ピリオド); after a space it adds nothing.
        if (t == QAccessible::Name) {
            const QString message = static_cast<const Announcer*>(widget())->message();
            return message.isEmpty() ? message : message + u' ';
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* drillAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("drill::Announcer"))
        return new NotificationAccessible(static_cast<Announcer*>(object));
    // The drill's window, or the frame of its own that holds it on Wayland.
    if (className == QLatin1String("drill::DrillWindow") ||
        className == QLatin1String("drill::OwnFrame")) {
        auto* widget = static_cast<QWidget*>(object);
        return new QAccessibleWidget(
            widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    }
    return nullptr;
}

}  // namespace

void installDrillAccessibility() {
    QAccessible::installFactory(drillAccessible);  // a second call adds nothing
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Announcer"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    // Never drawn: it shows itself only to the screen reader, one message at a time.
    hide();
}

void Announcer::announce(const QString& message) {
    message_ = message;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace drill
