#include "window/drill_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTranslator>
#include <algorithm>

#include "window/colour_contrast.h"

namespace drill {

namespace {

// The window's geometry is laid out in twips, 15 to a pixel at 96 dots per inch. Qt scales
// these logical pixels on high-DPI screens.
constexpr int twipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / twipsPerPixel;
}
constexpr QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}
// Point sizes at 96 dots per inch, as pixel sizes so the text keeps its place in the layout.
constexpr int pointsToPixels(double points) {
    return static_cast<int>(points * 96 / 72 + 0.5);
}

const QColor lightGreen(0xC0, 0xFF, 0xC0);
const QColor yellow(0xFF, 0xFF, 0x80);
const QColor red(0xFF, 0x00, 0x00);
// The answer box's edge: 4.3 : 1 on the yellow; the page draws its edge in the same grey.
const QColor edgeGrey(0x76, 0x76, 0x76);

QFont gothic(double points) {
    // The drill was drawn for "ＭＳ ゴシック"; IPAGothic, which Debian ships, has the same
    // fixed-pitch Japanese Gothic shapes.
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pointsToPixels(points));
    font.setBold(true);
    return font;
}

void paint(QWidget* widget, const QColor& background, const QColor& text = QColor()) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    if (text.isValid()) palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Texts whose colour the desktop chooses keep it where it reads well on the drill's own fixed
// grounds. A dark theme's light text does not, and there the text turns black or white.
QColor readableOn(const QColor& ground, const QColor& themeText) {
    if (contrastRatio(themeText, ground) >= readableContrast) return themeText;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, ground) >= contrastRatio(white, ground) ? black : white;
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& ground,
                   const QColor& themeText) {
    QPalette palette = widget->palette();
    palette.setColor(role, readableOn(ground, themeText));
    widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, Control role, QRect geometry, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(controlName(role)));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    paint(label, yellow);
    label->setFont(gothic(24));
    return label;
}

// A picture at its natural size. On screens of 150 % and more it is drawn from its version at
// twice the size (the "@2x" file), so it stays as sharp as the text beside it.
class Picture : public QLabel {
public:
    Picture(QWidget* parent, const QString& resource)
        : QLabel(parent),
          sharp_(QString(resource).replace(QLatin1String(".gif"), QLatin1String("@2x.gif"))) {
        setPixmap(QPixmap(resource));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (devicePixelRatioF() < 1.5 || sharp_.isNull()) return QLabel::paintEvent(event);
        QPainter(this).drawPixmap(rect(), sharp_);
    }

private:
    QPixmap sharp_;
};

QLabel* makePicture(QWidget* parent, const char* name, QPoint place, const QString& resource) {
    auto* picture = new Picture(parent, resource);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(QRect(place, picture->pixmap().size()));
    return picture;
}

constexpr int focusRingWidth = 2;

// The focus, drawn over a control's edge as two rings: the outer one stands out from what lies
// outside the control, the inner one from the control's face.
void drawFocusRing(QWidget* control, const FocusRing& ring, qreal radius) {
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto drawRing = [&](const QColor& colour, qreal inset) {
        painter.setPen(QPen(colour, focusRingWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const qreal middle = inset + focusRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(control->rect()).adjusted(middle, middle, -middle, -middle),
                                radius, radius);
    };
    drawRing(ring.outer, 0);
    drawRing(ring.inner, focusRingWidth);
}

// Switching to another window and back, or opening the box's context menu, moves the focus
// without the pupil leaving the box; those moves must not empty what was typed.
bool movesInsideTheWindow(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AnswerBox::AnswerBox(QWidget* parent, const QFont& font) : QLineEdit(parent), answerFont_(font) {
    // Answers are numbers, which need no conversion: keys reach the box as typed, so "-"
    // stays "-" instead of becoming the long-vowel mark "ー", and no draft waits for an
    // extra Enter while the pupil's Japanese input method is on.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    setFont(answerFont_);
    // The text keeps clear of the focus rings drawn inside the box's edge.
    setTextMargins(focusRingWidth, 0, focusRingWidth, 0);
    connect(this, &QLineEdit::textChanged, this, &AnswerBox::fitText);
}

// The width the text may take without scrolling: QLineEdit keeps 2 pixels each side of its
// text, and a pixel and the cursor's width after it.
int AnswerBox::textRoom() const {
    constexpr int lineEditMargins = 2 * 2 + 2;
    return contentsRect().width() - textMargins().left() - textMargins().right() - lineEditMargins;
}

// The largest pixel size, from the given one down, at which the text fits the box.
int AnswerBox::largestSizeFitting(const QString& text, int from) const {
    QFont font = answerFont_;
    int size = from;
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= textRoom()) break;
    }
    return size;
}

// Down to the size at which four full-width characters (an answer such as "ー１００" typed
// with an input method) fit; a longer answer scrolls, as in any text box.
void AnswerBox::fitText() {
    if (smallestSize_ == 0) {
        smallestSize_ = largestSizeFitting(QStringLiteral("００００"), answerFont_.pixelSize());
    }
    QFont fitted = answerFont_;
    fitted.setPixelSize(
        std::max(smallestSize_, largestSizeFitting(text(), answerFont_.pixelSize())));
    if (fitted != font()) setFont(fitted);
}

QVariant AnswerBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // QLineEdit tells the input method it is enabled whatever the attribute above says, and
    // the input method believes the query.
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

void AnswerBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (movesInsideTheWindow(event)) emit focusGained();
}

void AnswerBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (movesInsideTheWindow(event)) emit focusLost();
}

void AnswerBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // The box lies on a band of its own colour: without an edge it could not be found.
    const QColor face = palette().color(QPalette::Base);
    if (hasFocus()) {
        drawFocusRing(this, focusRingFor(palette().color(QPalette::Highlight), {face}, face), 0);
    } else {
        QPainter painter(this);
        painter.setPen(edgeGrey);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void AnswerBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        // Enter has done its work here; it must not travel on to the window.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DrillButton::DrillButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
}

void DrillButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // Styles mark the focus only after the Tab key, and some hardly at all; the pupil must see
    // that Enter has moved to this button, so the focus is drawn here in every style: a ring
    // over the button's edge that stands out from the window's ground outside it and from the
    // button's face inside it.
    if (!hasFocus() || parentWidget() == nullptr) return;
    drawFocusRing(this,
                  focusRingFor(palette().color(QPalette::Highlight), drawnFace(),
                               parentWidget()->palette().color(QPalette::Window)),
                  3);
}

// The colours the style paints the face in just inside where the ring goes, on each side: a
// style may shade the face (Fusion's gradient) away from the palette's button colour.
std::vector<QColor> DrillButton::drawnFace() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    QImage bevel(size(), QImage::Format_RGB32);
    bevel.fill(parentWidget()->palette().color(QPalette::Window));
    QPainter painter(&bevel);
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    painter.end();
    const int inside = 2 * focusRingWidth + 1;
    const QPoint middle = rect().center();
    return {
        bevel.pixelColor(middle.x(), inside), bevel.pixelColor(middle.x(), height() - 1 - inside),
        bevel.pixelColor(inside, middle.y()), bevel.pixelColor(width() - 1 - inside, middle.y())};
}

void DrillButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held-down Enter activates once.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

DrillWindow::DrillWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      screen_(*this) {
    installDrillAccessibility();
    setObjectName(QStringLiteral("drillWindow"));
    setWindowTitle(QStringLiteral("「正の数・負の数」の計算練習"));
    setWindowIcon(QIcon(QStringLiteral(":/seifu-drill/icon.png")));
    setFixedSize(px(6240), px(3105));
    paint(this, lightGreen);

    // Made in stacking order: the band lies beneath the problem and the mark, and the answer
    // box draws above the labels.
    QLabel* banner = makePicture(this, "banner", {px(120), px(120)},
                                 QStringLiteral(":/seifu-drill/title_banner.gif"));
    QLabel* creditStrip = makePicture(this, "creditStrip", {px(2040), px(2640)},
                                      QStringLiteral(":/seifu-drill/credit_strip.gif"));
    // Heard, not seen: in kana, so that 「負の数」 is not read まけのかず.
    setAccessibleName(QStringLiteral("せいのかず ふのかずの けいさんれんしゅう"));
    banner->setAccessibleName(accessibleName());
    creditStrip->setAccessibleName(QStringLiteral("せいさく セイフドリル かいはつチーム"));
    band_ = makeLabel(this, Control::Band, twipsRect(120, 1800, 5055, 735), Qt::AlignLeft);
    numberLabel_ =
        makeLabel(this, Control::NumberLabel, twipsRect(120, 1200, 2295, 495), Qt::AlignCenter);
    paint(numberLabel_, red);
    // The problem sits on the same line as the answer typed beside it.
    problemLabel_ = makeLabel(this, Control::ProblemLabel, twipsRect(120, 1920, 3735, 615),
                              Qt::AlignRight | Qt::AlignTop);
    mark_ = makeLabel(this, Control::Mark, twipsRect(5280, 1800, 855, 735), Qt::AlignCenter);
    paint(mark_, yellow, red);
    mark_->setFont(gothic(36));

    answerBox_ = new AnswerBox(this, gothic(24));
    answerBox_->setObjectName(QLatin1String(controlName(Control::AnswerBox)));
    answerBox_->setGeometry(twipsRect(3840, 1920, 1335, 495));
    answerBox_->setFrame(false);
    answerBox_->setAlignment(Qt::AlignCenter);
    paint(answerBox_, yellow);
    announcer_ = new Announcer(this);

    poseButton_ = new DrillButton(QStringLiteral("出題"), this);
    poseButton_->setObjectName(QLatin1String(controlName(Control::PoseButton)));
    poseButton_->setGeometry(twipsRect(3720, 1200, 1215, 495));
    poseButton_->setFont(gothic(15.75));
    judgeButton_ = new DrillButton(QStringLiteral("判定"), this);
    judgeButton_->setObjectName(QLatin1String(controlName(Control::JudgeButton)));
    judgeButton_->setGeometry(twipsRect(4920, 1200, 1215, 495));
    judgeButton_->setFont(gothic(15.75));

    applyTextColours();

    for (QWidget* rowPart :
         std::initializer_list<QWidget*>{numberLabel_, problemLabel_, mark_, band_, answerBox_}) {
        rowPart->hide();
    }
    QWidget::setTabOrder(poseButton_, answerBox_);
    QWidget::setTabOrder(answerBox_, judgeButton_);

    connect(poseButton_, &QPushButton::clicked, this, [this] { screen_.poseClicked(); });
    connect(judgeButton_, &QPushButton::clicked, this, [this] { screen_.judgeClicked(); });
    connect(answerBox_, &AnswerBox::focusGained, this, [this] { screen_.answerBoxFocused(); });
    connect(answerBox_, &AnswerBox::focusLost, this, [this] {
        answerBoxLosingFocus_ = true;
        screen_.answerBoxLeft();
        answerBoxLosingFocus_ = false;
    });
    connect(answerBox_, &AnswerBox::enterPressed, this,
            [this] { screen_.enterPressedInAnswerBox(); });

    screen_.windowLoaded();
    poseButton_->setFocus();
}

void DrillWindow::applyTextColours() {
    const QPalette theme = QApplication::palette();
    setTextColour(numberLabel_, QPalette::WindowText, red, theme.color(QPalette::WindowText));
    setTextColour(problemLabel_, QPalette::WindowText, yellow, theme.color(QPalette::WindowText));
    setTextColour(answerBox_, QPalette::Text, yellow, theme.color(QPalette::Text));
}

void DrillWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop's theme can change while the drill is open.
    const bool paletteChanged =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (paletteChanged && answerBox_ != nullptr) applyTextColours();
}

void DrillWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Some window managers maximise a window whatever its size hints say (weston's does on a
    // double-click on the title, through XWayland): the drill asks for its own size back.
    if (isWindow() && event->size() != minimumSize()) {
        QTimer::singleShot(0, this, [this] { resize(minimumSize()); });
    }
}

QWidget* DrillWindow::control(Control c) const {
    switch (c) {
        case Control::PoseButton:
            return poseButton_;
        case Control::JudgeButton:
            return judgeButton_;
        case Control::AnswerBox:
            return answerBox_;
        case Control::NumberLabel:
            return numberLabel_;
        case Control::ProblemLabel:
            return problemLabel_;
        case Control::Mark:
            return mark_;
        case Control::Band:
            return band_;
    }
    return nullptr;
}

QLabel* DrillWindow::labelFor(Control c) const {
    return qobject_cast<QLabel*>(control(c));
}

void DrillWindow::setCaption(Control label, std::string_view caption) {
    if (QLabel* target = labelFor(label)) target->setText(fromUtf8(caption));
}

void DrillWindow::setText(Control box, std::string_view text) {
    if (box == Control::AnswerBox) answerBox_->setText(fromUtf8(text));
}

std::string DrillWindow::getText(Control box) const {
    return box == Control::AnswerBox ? answerBox_->text().toStdString() : std::string();
}

void DrillWindow::setSpokenName(Control c, std::string_view words) {
    control(c)->setAccessibleName(fromUtf8(words));
}

void DrillWindow::announce(std::string_view words) {
    announcer_->announce(fromUtf8(words));
}

void DrillWindow::setVisible(Control c, bool visible) {
    control(c)->setVisible(visible);
}

void DrillWindow::setFocus(Control c) {
    QWidget* target = control(c);
    // Taking the focus back while the box is still losing it would re-enter Qt's focus
    // handling; the box takes it back once that has finished.
    if (answerBoxLosingFocus_) {
        QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace drill
