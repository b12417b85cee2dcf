/*
 * Tests the help page that the program embeds as a resource and exports beside itself. The
 * exported file must equal the page in the media folder named by TAMSEL_MEDIA_DIR. An outdated
 * copy is overwritten while a current one is left untouched, and export fails without creating a
 * missing folder. The page address must be a percent-encoded file URL. Parameterised tests then
 * check that the embedded page, decoded as UTF-8, names every listed hot key, file and menu entry.
 */
#include "desk/media/helppage.h"
#include "tests/support/filebytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using tamsel::test::fileBytes;

namespace {

QByteArray committedPage()
{
    // TAMSEL_MEDIA_DIR comes from the build; the page there is the reference for both export
    // checks.
    return fileBytes(QDir(QStringLiteral(TAMSEL_MEDIA_DIR)).filePath(tamsel::kHelpPageFileName));
}

QString embeddedPageText()
{
    const QByteArray bytes = fileBytes(tamsel::helpPageResourcePath());
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // An invalid UTF-8 page yields an empty string, which the mention test reports as missing or
    // not UTF-8.
    return utf8.hasError() ? QString() : text;
}

class HelpPageTest : public ::testing::Test {
protected:
    // Every test writes into this temporary folder, which is removed when the fixture ends.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
};

TEST_F(HelpPageTest, ExportWritesTheCommittedPage)
{
    ASSERT_FALSE(committedPage().isEmpty());
    ASSERT_TRUE(tamsel::exportHelpPage(dir_.path()));
    EXPECT_EQ(fileBytes(dir_.filePath(tamsel::kHelpPageFileName)), committedPage());
}

TEST_F(HelpPageTest, ExportReplacesAnOutdatedPageAndKeepsACurrentOne)
{
    const QString path = tamsel::helpPagePath(dir_.path());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The filler is 100 bytes longer than the page, so it differs in both size and content.
        old.write(QByteArray(committedPage().size() + 100, 'x'));
    }
    ASSERT_TRUE(tamsel::exportHelpPage(dir_.path()));
    EXPECT_EQ(fileBytes(path), committedPage());

    // Already current: the file is left as it is.
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile current(path);
        ASSERT_TRUE(current.open(QIODevice::ReadWrite));
        // Back-dates the modification time so that an untouched file can be told apart from a
        // rewritten one.
        ASSERT_TRUE(current.setFileTime(past, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(tamsel::exportHelpPage(dir_.path()));
    // An unchanged time means export found the page current and did not write.
    EXPECT_EQ(QFileInfo(path).lastModified(), past);
    EXPECT_EQ(fileBytes(path), committedPage());
}

TEST_F(HelpPageTest, ExportFailsWithoutAFolder)
{
    EXPECT_FALSE(tamsel::exportHelpPage(dir_.filePath(QStringLiteral("missing"))));
    // Export does not create the folder.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("missing"))));
}

TEST_F(HelpPageTest, AddressIsAFileUrlOfThePageInTheProgramDirectory)
{
    // A folder name with a blank and Chinese characters travels percent-encoded.
    const QString programDir = dir_.filePath(QStringLiteral("我的 程序"));
    const QString address = tamsel::helpPageAddress(programDir);
    // StrictMode parsing fails on characters that should have been percent-encoded, so validity
    // alone already shows the encoding.
    const QUrl url(address, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << address.toStdString();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QDir(programDir).absoluteFilePath(tamsel::kHelpPageFileName));
    EXPECT_FALSE(address.contains(u' '));
    EXPECT_FALSE(address.contains(QStringLiteral("我的")));
}

// What the page must tell the user: every contest hot key and every file.
class HelpPageMentions : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(HelpPageMentions, TheEmbeddedPageNamesIt)
{
    const QString text = embeddedPageText();
    ASSERT_FALSE(text.isEmpty()) << "the embedded page is missing or not UTF-8";
    // Each parameter is searched for as literal text in the page source, so surrounding markup
    // such as table cells must match too.
    EXPECT_TRUE(text.contains(QString::fromUtf16(GetParam()))) << QString::fromUtf16(GetParam()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(HotKeys, HelpPageMentions,
                         ::testing::Values(u"<td>F1</td>", u"<td>F5</td>", u"F4、回车", u"<td>F8</td>",
                                           u"<td>F9</td>", u"F10 / F11", u"Ctrl + 方向键", u"小键盘 + / −",
                                           u"Shift + ↑ / ↓", u"Shift + ← / →", u"Alt + M", u"Alt + N",
                                           u"Alt + D", u"Ctrl + K / Ctrl + L", u"Ctrl + T / Ctrl + R"));

// Names are matched as they appear in the HTML source, hence the escaped angle brackets around n.
INSTANTIATE_TEST_SUITE_P(Files, HelpPageMentions,
                         ::testing::Values(u"Mset.txt", u"Data/date.dat", u"Data/thing.dat", u"Data/1.mp3",
                                           u"Data/2.mp3", u"Data/baobao.jpg", u"Data/jmbk.jpg",
                                           u"比赛&lt;n&gt;.txt", u"总成绩.txt", u"说明.txt", u"help.html",
                                           u"~/.local/share/tamseldesk", u"charset=\"utf-8\""));

// Menu entries the page must mention.
INSTANTIATE_TEST_SUITE_P(Menu, HelpPageMentions,
                         ::testing::Values(u"日历 / 计时器", u"主要设置", u"日程提醒", u"比赛记时", u"红色警报",
                                           u"官方网站", u"退出"));

} // namespace
