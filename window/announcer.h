#pragma once

#include <QString>
#include <QWidget>

namespace drill {

// Says a message to the pupil through the screen reader. Qt 6.4 has no announcement event,
// but screen readers speak a notification when it is shown: the announcer is an invisible
// notification that shows itself with each message, at once. So the message comes before what
// a focus move later in the same reaction makes the screen reader say: a key pressed after it
// (the pupil's next digit, or Space on 出題) cuts short only what is still queued.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Gives the drill's own widgets the roles that screen readers expect: the window is a window
// (so its title is read), the announcer a notification. Call once the application exists.
void installDrillAccessibility();

}  // namespace drill
