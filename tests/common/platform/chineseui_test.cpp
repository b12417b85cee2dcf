#include "common/platform/chineseui.h"
#include "common/platform/plainbox.h"
#include "tests/support/modalbox.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace tamsel;

namespace {

QStringList actionTexts(QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

} // namespace

// The suite speaks Chinese whatever the system's language is.
TEST(ChineseUi, QtsOwnTextsAndTheLocaleAreChinese)
{
    ASSERT_TRUE(platform::installChineseUi(*QCoreApplication::instance()));

    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
    EXPECT_TRUE(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")));

    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    const QString texts = actionTexts(*menu).join(u'|');
    EXPECT_TRUE(texts.contains(QStringLiteral("剪切"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("粘贴"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Paste"))) << texts.toStdString();

    // Dates and numbers shown to the user; the date field's own display
    // format (the stored short form) is not the locale's business.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QDateEdit().locale().monthName(1), QStringLiteral("一月"));
    QDateEdit date;
    date.setDisplayFormat(QStringLiteral("yyyy/M/d"));
    date.setDate(QDate(2018, 1, 2));
    EXPECT_EQ(date.text(), QStringLiteral("2018/1/2"));
}

TEST(PlainBox, TitledWithTheProgramAndNoMinimiseOrMaximise)
{
    QWidget ticking;
    ticking.setWindowTitle(QStringLiteral("过去4844天"));
    test::SeenBox box;
    test::closeNextModalBox(box);
    platform::showPlainMessage(&ticking, QStringLiteral("tamseldesk"), QStringLiteral("OK！"));
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, QStringLiteral("tamseldesk"));
    EXPECT_EQ(box.flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without the customise flag X11 leaves the buttons to the window
    // manager, which gives a dialog minimise and maximise as well.
    EXPECT_TRUE(box.flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(box.flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(box.flags & Qt::WindowCloseButtonHint);
}
