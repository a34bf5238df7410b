#include "window/own_frame.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace drill {

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("closeBox"));
    // Drawn as a large "×": the style's own title-bar icon is a few pixels wide.
    close_->setText(QStringLiteral("×"));
    QFont large = close_->font();
    large.setPixelSize(18);
    close_->setFont(large);
    close_->setFixedSize(26, 24);
    close_->setAutoRaise(true);
    // Reached by the mouse; the keyboard keeps to the drill's own controls.
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setAccessibleName(QStringLiteral("閉じる"));
    close_->setToolTip(QStringLiteral("閉じる"));
    connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(title_, 1);
    row->addWidget(close_);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
    }
    event->accept();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click on a title bar maximises elsewhere; this window keeps its size.
    event->accept();
}

OwnFrame::OwnFrame(QWidget* content) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ownFrame"));
    setWindowTitle(content->windowTitle());
    setAccessibleName(content->accessibleName());  // the title as it is heard
    setWindowIcon(content->windowIcon());
    auto* titleBar = new TitleBar(this);
    titleBar->setTitle(content->windowTitle());

    QWidget* focused = content->focusWidget();
    content->setParent(this);  // no longer a window of its own
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(titleBar);
    column->addWidget(content);
    if (focused != nullptr) focused->setFocus();
}

}  // namespace drill
