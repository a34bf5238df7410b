#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "window/tests/window_driver.h"

// Qt's own texts in the pupil's language: run under LANG=ja_JP.UTF-8, the answer box's
// right-click menu reads in Japanese once the drill has installed Qt's translations.
namespace drill {
namespace {

QStringList contextMenuOf(QWidget* box) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return {};
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // The words alone: no accelerator marks, no shortcut after the tab.
        if (!action->isSeparator()) {
            texts << action->text()
                         .section(u'\t', 0, 0)
                         .remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        }
    }
    menu->close();
    return texts;
}

TEST(Translation, AnswerBoxMenuIsInTheDesktopsLanguage) {
    ASSERT_EQ(QLocale().language(), QLocale::Japanese) << "run under LANG=ja_JP.UTF-8";
    installQtTranslations(*qApp);
    WindowDriver drive;
    drive.press(Qt::Key_Space);
    const QStringList texts = contextMenuOf(drive.window->control(Control::AnswerBox));
    ASSERT_FALSE(texts.isEmpty()) << "no context menu";
    EXPECT_TRUE(texts.contains(QStringLiteral("元に戻す"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("貼り付け"))) << texts.join(u'|').toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^[A-Za-z ]+$"))))
            << text.toStdString() << " is left in English";
    }
}

}  // namespace
}  // namespace drill
