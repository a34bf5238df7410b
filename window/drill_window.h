#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "flow/drill_screen.h"
#include "window/announcer.h"

namespace drill {

// The answer box. It reports focus moves inside the window and the Enter key, and takes digits
// and signs straight from the keyboard even while a Japanese input method is on. Its edge and
// its focus are drawn, since its ground is the band's own yellow. Every character of the
// answer is seen: it is drawn smaller than the box's font while it is wider than the box.
class AnswerBox : public QLineEdit {
    Q_OBJECT
public:
    AnswerBox(QWidget* parent, const QFont& font);

signals:
    void focusGained();
    void focusLost();
    void enterPressed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    int textRoom() const;
    int largestSizeFitting(const QString& text, int from) const;
    void fitText();

    QFont answerFont_;
    int smallestSize_ = 0;
};

// A push button that Enter activates like Space, whatever the platform theme says.
class DrillButton : public QPushButton {
    Q_OBJECT
public:
    DrillButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QColor> drawnFace() const;
};

// The drill window. It shows what the screen flow asks for and forwards the pupil's actions;
// it decides nothing itself.
class DrillWindow : public QWidget, public DrillView {
    Q_OBJECT
public:
    explicit DrillWindow(QWidget* parent = nullptr);

    using QWidget::setFocus;
    using QWidget::setVisible;
    void setCaption(Control label, std::string_view caption) override;
    void setText(Control box, std::string_view text) override;
    std::string getText(Control box) const override;
    void setVisible(Control control, bool visible) override;
    void setFocus(Control control) override;
    void setSpokenName(Control control, std::string_view words) override;
    void announce(std::string_view words) override;

    QWidget* control(Control c) const;
    const DrillScreen& drillScreen() const { return screen_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* labelFor(Control c) const;
    void applyTextColours();

    DrillButton* poseButton_ = nullptr;
    DrillButton* judgeButton_ = nullptr;
    AnswerBox* answerBox_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QLabel* problemLabel_ = nullptr;
    QLabel* mark_ = nullptr;
    QLabel* band_ = nullptr;
    Announcer* announcer_ = nullptr;

    DrillScreen screen_;
    bool answerBoxLosingFocus_ = false;
};

// Qt's own texts (the answer box's context menu, standard dialogs) in the desktop's language,
// from Qt's translations where the system has them.
void installQtTranslations(QCoreApplication& app);

}  // namespace drill
