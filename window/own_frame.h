#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace drill {

// The title bar of the drill's own frame: the title, a close box, and a drag that moves the
// window. It offers nothing that would change the window's size.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent);

    void setTitle(const QString& title) { title_->setText(title); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
};

// A window of fixed size with a frame of its own, for native Wayland: there Qt draws its own
// title bar, which offers maximise and minimise whatever the window's flags, and a fixed-size
// window that is maximised breaks the Wayland protocol and loses its connection. The content
// keeps its size, its focus and its title.
class OwnFrame : public QWidget {
    Q_OBJECT
public:
    explicit OwnFrame(QWidget* content);
};

}  // namespace drill
